// The symbol record of the movie document stream: the current layout and
// every older one.
#include <cmath>
#include <vector>

#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/doc_root.h"
#include "model/model_services.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/old_symbol_load.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "model/script_bridge.h"
#include "platform/archive_read.h"

namespace {

// The creator of one build whose files of symbol versions 41-49 store the
// empty-symbol origin under the later rule.
constexpr char16_t kEmptyOriginBuild[] = u"Tessal 2 (2008.06.20)";

class ValueRestorer {
 public:
  ValueRestorer(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
  ~ValueRestorer() { m_flag = m_old; }
  ValueRestorer(const ValueRestorer&) = delete;
  ValueRestorer& operator=(const ValueRestorer&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

LONG ProtectionWord(bool on) {
  if (!on) return 0;
  // The stored word is not the flag's only form: any non-zero value reads
  // as true. The program's own generator keeps the stored bytes of a
  // session reproducible.
  const int r = AppRand();
  return r == 0 ? 1 : r;
}

bool ReadFlagInt(CArchive& ar) {
  LONG v = 0;
  ar >> v;
  return v != 0;
}

CDoublePoint ReadDoublePoint(CArchive& ar) {
  double x = 0, y = 0;
  ar >> x >> y;
  // A damaged file must not bring NaN into the geometry.
  if (!std::isfinite(x)) x = 0;
  if (!std::isfinite(y)) y = 0;
  return {x, y};
}

CDoublePoint ReadIntPoint(CArchive& ar) {
  LONG x = 0, y = 0;
  ar >> x >> y;
  return {double(x), double(y)};
}

void ReadStringArray(CArchive& ar, std::vector<CString>& out) {
  const DWORD_PTR n = ar.ReadCountFor(1);
  out.clear();
  out.reserve(size_t(n));
  for (DWORD_PTR i = 0; i < n; ++i) {
    CString s;
    ar >> s;
    out.push_back(std::move(s));
  }
}

void WriteStringArray(CArchive& ar, const std::vector<CString>& v) {
  ar.WriteCount(v.size());
  for (const CString& s : v) ar << s;
}

void ReadIntArray(CArchive& ar, std::vector<int>& out) {
  const DWORD_PTR n = ar.ReadCountFor(4);
  out.assign(size_t(n), 0);
  for (DWORD_PTR i = 0; i < n; ++i) out[size_t(i)] = ReadArchived<LONG>(ar);
}

void WriteIntArray(CArchive& ar, const std::vector<int>& v) {
  ar.WriteCount(v.size());
  for (int x : v) ar << LONG(x);
}

void ReadPointArray(CArchive& ar, std::vector<CDoublePoint>& out) {
  const DWORD_PTR n = ar.ReadCountFor(16);
  out.assign(size_t(n), CDoublePoint());
  for (DWORD_PTR i = 0; i < n; ++i) out[size_t(i)] = ReadDoublePoint(ar);
}

void WritePointArray(CArchive& ar, const std::vector<CDoublePoint>& v) {
  ar.WriteCount(v.size());
  for (const CDoublePoint& p : v) ar << p.x << p.y;
}

// A count of 32-bit records stored as an int: checked against what remains.
LONG ReadRecordCount(CArchive& ar, ULONGLONG bytesPerRecord) {
  const LONG n = ReadArchived<LONG>(ar);
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  ar.EnsureAvailable(ULONGLONG(n) * bytesPerRecord);
  return n;
}

}  // namespace

bool IsOldSymbolRecordLoad() { return OldSymbolLoadFlag(); }

// ---------------------------------------------------------------------------
// Entry point

void CSymbolObj::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  CSimpleSymbolObj::Serialize(ar);
  SerializeSymbol(ar);
}

void CSymbolObj::SerializeSymbol(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteSymbolRecord(ar);
  } else {
    const BYTE version = ReadSchemaVersion(ar, kSchema);
    ReadSymbolRecord(ar, version);
  }
  ReportRecordProgress(ar);
}

void CSymbolObj::ReportRecordProgress(CArchive& ar) {
  if (!ReportsProgress()) return;
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc || !doc->IsShowingProgress()) return;
  CString label = GetNameOrTypeName();
  const CString savedBy = doc->GetSavedByBuild();
  if (!savedBy.IsEmpty() && savedBy != doc->GetCreatorString()) label += CString(u"\n") + savedBy;
  ReportFileProgress(ar, *this, label);
}

// ---------------------------------------------------------------------------
// The protection group

void CSymbolObj::WriteProtectionGroup(CArchive& ar) const {
  ar << ProtectionWord(IsExposeAsChildOwn()) << ProtectionWord(IsConcealScriptOwn())
     << ProtectionWord(IsConcealChildrenOwn()) << ProtectionWord(IsReadonlyScriptOwn())
     << ProtectionWord(IsReadonlyChildrenOwn()) << ProtectionWord(IsReadonlyPropertiesOwn())
     << ProtectionWord(IsReadonlyParametersOwn()) << ProtectionWord(IsExcludedOwn());
  for (const PasswordSlot& slot : m_passwords) ar << slot.digest;
}

void CSymbolObj::ReadProtectionGroup(CArchive& ar, BYTE s) {
  if (s < 20) return;
  if (s <= 33) {
    m_concealScript = m_concealChildren = ReadFlagInt(ar) ? 1 : 0;
    return;
  }
  if (s <= 36) {
    if (s == 36) m_exposeAsChild = ReadFlagInt(ar) ? 1 : 0;
    m_concealScript = m_concealChildren = ReadFlagInt(ar) ? 1 : 0;
    m_readonlyScript = m_readonlyChildren = m_readonlyProperties = m_readonlyParameters = ReadFlagInt(ar) ? 1 : 0;
    m_excluded = ReadFlagInt(ar) ? 1 : 0;
    CPassword conceal, readonly, excluded;
    ar >> conceal >> readonly >> excluded;
    m_passwords[kConcealScriptPassword].digest.Assign(conceal);
    m_passwords[kConcealChildrenPassword].digest.Assign(conceal);
    for (int i = kReadonlyScriptPassword; i <= kReadonlyParametersPassword; ++i) {
      m_passwords[i].digest.Assign(readonly);
    }
    m_passwords[kExcludedPassword].digest.Assign(excluded);
    return;
  }
  m_exposeAsChild = ReadFlagInt(ar) ? 1 : 0;
  m_concealScript = ReadFlagInt(ar) ? 1 : 0;
  m_concealChildren = ReadFlagInt(ar) ? 1 : 0;
  m_readonlyScript = ReadFlagInt(ar) ? 1 : 0;
  m_readonlyChildren = ReadFlagInt(ar) ? 1 : 0;
  m_readonlyProperties = ReadFlagInt(ar) ? 1 : 0;
  m_readonlyParameters = ReadFlagInt(ar) ? 1 : 0;
  m_excluded = ReadFlagInt(ar) ? 1 : 0;
  for (PasswordSlot& slot : m_passwords) ar >> slot.digest;
}

// ---------------------------------------------------------------------------
// Library items that the scripts of a copied symbol refer to

void CSymbolObj::WriteClipboardItems(CArchive& ar, CDorvoObj* root) {
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  std::vector<std::vector<CString>> names;
  LONG total = 0;
  const CDorvoObjList& events = m_editEvents->GetChildren();
  for (POSITION pos = events.GetHeadPosition(); pos;) {
    auto* e = DYNAMIC_DOWNCAST(CEventObj, events.GetNext(pos));
    names.emplace_back();
    if (e) e->CheckScript(names.back());
    total += LONG(names.back().size());
  }
  ar << total;
  for (const auto& list : names) {
    for (const CString& name : list) ar.WriteObject(doc ? doc->FindLibraryMedia(name) : nullptr);
  }
}

void CSymbolObj::ReadClipboardItems(CArchive& ar, CDorvoObj* root) {
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  const LONG n = ReadRecordCount(ar, 2);
  for (LONG i = 0; i < n; ++i) {
    bool created = false;
    CObject* o = ar.ReadObject(RUNTIME_CLASS(CDorvoObj), &created);
    auto* item = static_cast<CDorvoObj*>(o);
    if (!item || !created || item->IsMarkedOrBeingDeleted()) continue;
    if (doc && !doc->IsInLibrary(item)) {
      const CDorvoObj* same = doc->FindLibraryContent(item->GetName(), item->GetRuntimeClass());
      if (same && same->IsEquivalentTo(item)) {
        // The library has these very media (a copy pasted back into its own
        // movie): nothing to add, nothing to ask.
      } else if (doc->LibraryHasContentNamed(item->GetName(), item->GetRuntimeClass())) {
        CString text = LoadString(6182);
        text.Replace(CString(u"%s"), item->GetName());
        AfxMessageBox(text, MB_OK);
      } else if (item->IsSymbolObj()) {
        CDorvoObj* kept = doc->AddSymbolToLibrary(item, 0);
        // The symbol itself went into the library: it is no longer read
        // data to discard.
        if (kept == item) continue;
      } else if (CDorvoObj* content = doc->CreateLibraryContentFor(item)) {
        (void)content;
      }
    }
    // The same item may be named by several events: each object read is
    // discarded once, and only when this read created it.
    item->DeleteContents();
    DeleteLater(item);
  }
}

// ---------------------------------------------------------------------------
// The group transform of a multiple selection

void CSymbolObj::WriteGroupTransform(CArchive& ar) {
  auto* group = DYNAMIC_DOWNCAST(CSymbolObj, ModelServices().GetGroupTransformObject());
  const bool present = group && group->GetParentObj() == this;
  ar << present;
  if (!present) return;
  group->Serialize(ar);
  ar << ModelServices().GetTransformAsGroup();
}

void CSymbolObj::ReadGroupTransform(CArchive& ar) {
  bool present = false;
  ar >> present;
  if (!present) return;
  // The option stored with a movie comes back when the movie is opened;
  // undo states, pastes and copies carry it too, but the user's choice
  // since then stands.
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  const IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  const bool opening = doc && doc->IsOpeningMovieFile();
  // Read into an object of its own: the group the stage has now stands for
  // a selection that this load replaces, and is let go when taken over.
  auto* group = new CSymbolObj();
  try {
    group->Serialize(ar);
    bool asGroup = false;
    ar >> asGroup;
    if (opening) ModelServices().SetTransformAsGroup(asGroup);
  } catch (...) {
    DeleteLater(group);
    throw;
  }
  // A loaded group is let go: it stands for no selection until the stage
  // builds it again, and its rectangle goes.
  group->SetParent(nullptr);
  std::vector<CDorvoObj*> frame;
  for (POSITION p = group->GetChildren().GetHeadPosition(); p; p = group->GetChildren().Next(p))
    frame.push_back(group->GetChildren().GetAt(p));
  if (group->HasChildren()) group->RemoveAllChildren();
  for (CDorvoObj* child : frame) DeleteLater(child);
  group->ResetFrameMatrixCache();
  if (!ModelServices().AdoptGroupTransformObject(group)) DeleteLater(group);
}

// ---------------------------------------------------------------------------
// Writing

void CSymbolObj::WriteSymbolRecord(CArchive& ar) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  CUndoStateContext* undo = doc ? doc->GetCurrentUndoState() : nullptr;
  const bool snapshot = undo != nullptr;
  const bool clipboard = doc && doc->IsPasting();
  if (snapshot) ResetFrameMatrixCache();

  ar << kSchema;
  if (clipboard) WriteClipboardItems(ar, root);
  ar << LONG(snapshot ? 1 : 0);
  CMatrix3 placement = GetPlacementMatrix();
  placement.SetTranslation(GetPlacementTranslation() / 20.0);
  placement.Serialize(ar);
  {
    const BYTE kind = undo ? undo->kind : 0;
    m_effects->Serialize(ar);
    if (undo) undo->kind = kind;
  }
  const LONG selector = snapshot ? 0 : LONG(AppRand() * 4 / 32768);
  ar << selector;
  if (selector == 0) WriteProtectionGroup(ar);
  ar << LONG(m_visibility & 3) << LONG(m_refKind);
  if (selector == 1) WriteProtectionGroup(ar);
  m_colorTransform.Serialize(ar);
  ar << LONG(m_blendMode);
  ar.WriteObject(m_filters.GetPointer());
  if (selector == 2) WriteProtectionGroup(ar);
  ar << LONG(m_preloadMode) << LONG(m_targetable) << LONG(HasPhysics() ? 1 : 0);
  ar << m_refOffset.x << m_refOffset.y;
  ar << BYTE((m_trackAsMenu ? 1 : 0) | (m_makeHotspot ? 2 : 0));
  ar << LONG(m_buttonStateKind);
  WriteTextRecord(ar, GetScriptText(), !snapshot, 8);
  if (selector == 3) WriteProtectionGroup(ar);
  ar << LONG(m_outlineColor) << LONG(m_outline);
  ar << LONG(m_transformKind) << m_transformOffset.x << m_transformOffset.y;
  ar << LONG(m_ownAspectScale) << LONG(m_ownAspectResize) << LONG(m_forcedAspectScale) << LONG(m_forcedAspectResize);
  ar << LONG(m_scriptViewPos) << LONG(m_scriptSelStart) << LONG(m_scriptSelEnd);
  ar << LONG(1) << LONG(m_foldRegions.size());
  for (const CFoldRegion& r : m_foldRegions) ar << LONG(1) << LONG(r.start) << LONG(r.end) << LONG(r.collapsed ? 1 : 0);
  ar << LONG(m_savedSelStart) << LONG(m_savedSelEnd) << LONG(m_savedScriptViewPos);
  WriteGroupTransform(ar);
  ar << m_assetEnabled << m_assetName << LONG(m_defineFrame) << m_assetClass << m_importEnabled << m_importFile
     << m_importName;
  ar << m_emptyOrigin[0].x << m_emptyOrigin[0].y << m_emptyOrigin[1].x << m_emptyOrigin[1].y;
  WriteStringArray(ar, m_handleNames);
  WritePointArray(ar, m_handlePoints);
  WriteIntArray(ar, m_handleCodes1);
  WriteIntArray(ar, m_handleCodes2);
  WriteStringArray(ar, m_handleStrings2);
  ar << LONG(m_rememberedEvents.size());
  for (int i : m_rememberedEvents) ar << LONG(i);
  for (const auto& range : m_textRanges) ar << LONG(range[0]) << LONG(range[1]);
  const bool simple = m_simpleLayout && ScriptFrontEnd().IsSimpleScriptOn();
  ar << simple << simple;
  ar << LONG(m_panelHandles[0]) << LONG(m_panelHandles[1]);
}

// ---------------------------------------------------------------------------
// Reading

void CSymbolObj::ReadSymbolRecord(CArchive& ar, BYTE s) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  const bool clipboard = doc && doc->IsPasting();

  OldSymbolLoadFlag() = s < 37;
  ValueRestorer quiet(m_quietScriptUpdate, true);
  ClearEvents();
  SetScriptText(CString(), false);

  if (clipboard && s >= 53) ReadClipboardItems(ar, root);
  LONG snapshotFlag = 0;
  if (s >= 40) {
    snapshotFlag = ReadArchived<LONG>(ar);
    if (snapshotFlag != 0) InvalidateBoundsCache();
  }
  if (s >= 1) {
    CMatrix3 placement;
    placement.Serialize(ar);
    placement.SetTranslation(placement.GetTranslation() * 20.0);
    m_placement = placement;
    ResetCachedMatrices();
    ResetCachedColorTransforms();
    m_effects->Serialize(ar);
    if (s >= 29) {
      m_editEvents->DeleteAllChildren();
    } else {
      m_editEvents->Serialize(ar);
    }
  }
  m_exportEvents->DeleteAllChildren();
  m_effects->SetParent(this);
  m_editEvents->SetParent(this);
  m_exportEvents->SetParent(this);
  ClearImports();
  {
    const CDorvoObjList& effects = m_effects->GetChildren();
    for (POSITION pos = effects.GetHeadPosition(); pos;) {
      auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
      if (!e) continue;
      if (e->NeedsTransformConversion() || e->IsInstantaneous() || e->RepeatsFrames()) {
        if (e->IsInstantaneous() && e->IsSecondSetUnset()) e->CopyFirstSetToSecond();
        e->ClearTransformSettings();
      }
    }
  }

  m_exposeAsChild = m_concealScript = m_concealChildren = 0;
  m_readonlyScript = m_readonlyChildren = m_readonlyProperties = m_readonlyParameters = m_excluded = 0;
  m_structuredView = true;
  for (PasswordSlot& slot : m_passwords) slot.digest = CPassword();
  LONG selector = -1;
  if (s >= 20) selector = ReadArchived<LONG>(ar);

  if (selector == 0) ReadProtectionGroup(ar, s);
  // Visibility word and the old expanded flag.
  int visibility = s >= 2 ? int(ReadArchived<LONG>(ar)) : 0;
  if (s < 19) {
    if (visibility == 2) {
      visibility = 0;
      OnOldShowAllStates();
    } else if (visibility == 3) {
      visibility = 2;
    }
  }
  m_visibility = visibility & 3;
  if (s >= 3 && s <= 7) {
    SetExpandedFlagRaw(ReadFlagInt(ar) ? 1 : 0);
  } else if (s <= 2) {
    SetExpandedFlagRaw(1);
  }
  if (s >= 12) {
    m_refKind = ReadArchived<LONG>(ar);
  } else if (s >= 4) {
    const int k = ReadArchived<LONG>(ar);
    m_refKind = k >= 5 ? k + 1 : k;
  } else {
    m_refKind = 5;
  }
  if (selector == 1) ReadProtectionGroup(ar, s);
  if (s >= 6) {
    m_colorTransform.Serialize(ar);
  } else {
    m_colorTransform.SetIdentity();
  }
  ResetCachedColorTransforms();
  m_blendMode = s >= 58 ? int(ReadArchived<LONG>(ar)) : 0;
  m_filters.Reset();
  if (s >= 59) {
    bool created = false;
    CObject* o = ar.ReadObject(RUNTIME_CLASS(CFilterList), &created);
    // A list read before belongs to the object that read it; sharing it
    // through handles keeps one owner.
    if (o) m_filters.SetPointer(static_cast<CFilterList*>(o));
  }
  if (selector == 2) ReadProtectionGroup(ar, s);
  m_preloadMode = s >= 7 ? int(ReadArchived<LONG>(ar)) : kPreloadInherit;
  m_targetable = s >= 9 ? (ReadFlagInt(ar) ? 1 : 0) : 0;
  m_physics = s >= 15 ? (ReadFlagInt(ar) ? 1 : 0) : 0;
  if (s >= 24) {
    m_refOffset = ReadDoublePoint(ar);
  } else if (s >= 10) {
    m_refOffset = ReadIntPoint(ar);
  } else {
    m_refOffset = CDoublePoint();
  }
  if (s >= 11) {
    BYTE flags = 0;
    ar >> flags;
    m_trackAsMenu = (flags & 1) != 0;
    m_makeHotspot = (flags & 2) ? 1 : 0;
  } else {
    m_trackAsMenu = false;
    m_makeHotspot = 0;
  }
  m_buttonStateKind = s >= 13 ? int(ReadArchived<LONG>(ar)) : 0;
  CString script;
  if (s >= 40) {
    CSharedArray<BYTE> bytes;
    ReadTextRecord(ar, bytes);
    script = RecordBytesToText(bytes.Get());
  } else if (s >= 14) {
    ar >> script;
  }
  if (s == 16) {
    if (ReadArchived<LONG>(ar) != 0 && doc) doc->SetEditingMode(1);
  }
  if (IsTarget(0)) SetName(GetName());
  {
    // Effects that overlap are put back in order.
    int previousEnd = INT_MIN;
    bool overlap = false;
    const CDorvoObjList& effects = m_effects->GetChildren();
    for (POSITION pos = effects.GetHeadPosition(); pos;) {
      auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
      if (!e) continue;
      if (e->GetStartFrame() < previousEnd) overlap = true;
      previousEnd = e->GetEndFrame();
    }
    if (overlap) {
      ValueRestorer busy(m_effectsBusy, true);
      SortEffects();
    }
  }
  if (s >= 18 && s <= 39) snapshotFlag = ReadArchived<LONG>(ar);
  if (selector == 3) ReadProtectionGroup(ar, s);
  if (s >= 19) {
    m_outlineColor = ReadArchived<LONG>(ar);
    m_outline = ReadFlagInt(ar) ? 1 : 0;
    if (s <= 33) {
      const LONG v = ReadArchived<LONG>(ar);
      m_excluded = (s >= 25 ? v != 0 : v == 0) ? 1 : 0;
      if (s >= 33) {
        m_readonlyScript = m_readonlyChildren = m_readonlyProperties = m_readonlyParameters =
            ReadFlagInt(ar) ? 1 : 0;
      }
    }
  }
  if (s >= 24) {
    m_transformKind = ReadArchived<LONG>(ar);
    m_transformOffset = ReadDoublePoint(ar);
    if (s <= 34 && m_transformKind != 10) m_transformOffset = CDoublePoint();
  } else if (s == 23) {
    m_transformKind = ReadArchived<LONG>(ar);
    m_transformOffset = ReadIntPoint(ar);
    if (m_transformKind != 10) m_transformOffset = CDoublePoint();
  } else {
    m_transformKind = m_refKind;
    m_transformOffset = m_refOffset;
  }
  m_ownAspectResize = m_forcedAspectScale = m_forcedAspectResize = 0;
  if (s >= 55) {
    m_ownAspectScale = ReadFlagInt(ar) ? 1 : 0;
    m_ownAspectResize = ReadFlagInt(ar) ? 1 : 0;
    m_forcedAspectScale = ReadFlagInt(ar) ? 1 : 0;
    m_forcedAspectResize = ReadFlagInt(ar) ? 1 : 0;
  } else if (s >= 26) {
    m_ownAspectScale = ReadFlagInt(ar) ? 1 : 0;
  } else {
    m_ownAspectScale = 0;
  }
  m_scriptViewPos = s >= 27 ? int(ReadArchived<LONG>(ar)) : 0;
  if (s >= 28) {
    m_scriptSelStart = ReadArchived<LONG>(ar);
    m_scriptSelEnd = ReadArchived<LONG>(ar);
  } else {
    m_scriptSelStart = m_scriptSelEnd = 0;
  }
  m_foldRegions.clear();
  if (s >= 30) {
    ReadArchived<LONG>(ar);
    const LONG n = ReadRecordCount(ar, 16);
    for (LONG i = 0; i < n; ++i) {
      ReadArchived<LONG>(ar);
      CFoldRegion r;
      r.start = ReadArchived<LONG>(ar);
      r.end = ReadArchived<LONG>(ar);
      r.collapsed = ReadFlagInt(ar);
      m_foldRegions.insert(r);
    }
  }
  if (s >= 31) {
    m_savedSelStart = ReadArchived<LONG>(ar);
    m_savedSelEnd = ReadArchived<LONG>(ar);
    m_savedScriptViewPos = ReadArchived<LONG>(ar);
  } else {
    m_savedSelStart = m_savedSelEnd = m_savedScriptViewPos = 0;
  }
  if (s >= 32) ReadGroupTransform(ar);
  if (s >= 38) {
    LONG frame = 1;
    ar >> m_assetEnabled >> m_assetName >> frame;
    m_defineFrame = frame;
    if (s >= 39) ar >> m_assetClass;
    ar >> m_importEnabled >> m_importFile >> m_importName;
  }
  bool originPresent = false;
  if (s >= 56) {
    originPresent = true;
  } else if (s >= 50) {
    originPresent = IsEmptyForBounds();
  } else if (s >= 41) {
    originPresent = GetLastReadCreator() == CString(kEmptyOriginBuild) ? IsEmptyForBounds() : !HasChildren();
  }
  if (originPresent) {
    m_emptyOrigin[0] = ReadDoublePoint(ar);
    m_emptyOrigin[1] = ReadDoublePoint(ar);
  }
  if (s >= 42) {
    ReadStringArray(ar, m_handleNames);
    ReadPointArray(ar, m_handlePoints);
    ReadIntArray(ar, m_handleCodes1);
  }
  if (s >= 43) {
    ReadIntArray(ar, m_handleCodes2);
  } else {
    m_handleCodes2.assign(m_handleNames.size(), 0);
  }
  if (s >= 60) {
    ReadStringArray(ar, m_handleStrings2);
  } else {
    m_handleStrings2.assign(m_handleNames.size(), CString());
  }
  // The five arrays describe one handle each: damaged data that disagrees
  // about the number of handles gives none.
  const size_t handles = m_handleNames.size();
  if (m_handlePoints.size() != handles || m_handleCodes1.size() != handles || m_handleCodes2.size() != handles ||
      m_handleStrings2.size() != handles) {
    AfxThrowArchiveException(CArchiveException::badIndex);
  }
  if (s == 44) {
    std::vector<int> dropped;
    ReadIntArray(ar, dropped);
  }
  m_rememberedEvents.clear();
  if (s >= 46) {
    const LONG n = ReadRecordCount(ar, 4);
    m_rememberedEvents.reserve(size_t(n));
    for (LONG i = 0; i < n; ++i) m_rememberedEvents.push_back(ReadArchived<LONG>(ar));
  }
  const int pairs = s >= 49 ? 3 : s == 48 ? 2 : s == 47 ? 1 : 0;
  for (int i = 0; i < pairs; ++i) {
    m_textRanges[i][0] = ReadArchived<LONG>(ar);
    m_textRanges[i][1] = ReadArchived<LONG>(ar);
  }
  bool simple = false;
  if (s >= 51) {
    bool dropped = false;
    ar >> dropped;
  }
  if (s >= 52) ar >> simple;
  m_panelHandles[0] = m_panelHandles[1] = 0;
  if (s >= 57) {
    m_panelHandles[0] = ReadArchived<LONG>(ar);
    m_panelHandles[1] = ReadArchived<LONG>(ar);
  }

  // Fix-ups after the record.
  if (snapshotFlag != 0) {
    for (CDorvoObj* o = this; o; o = o->GetParentObj()) {
      if (auto* sym = DYNAMIC_DOWNCAST(CSymbolObj, o)) sym->ResetFrameMatrixCache();
      if (o->IsSceneObj()) break;
    }
    if ((GetSprite() || (!GetName().IsEmpty() && !IsLibraryInstance())) && root) {
      PropagateReferencePoint(root, this, GetReferencePointKind(), GetReferencePointOffset(), true);
    }
  }
  script.Replace(CString(u"\r\n"), CString(u"\n"));
  // The editor holds no longer lines: the load breaks them and the change
  // report says the script was altered.
  ScriptFrontEnd().SplitLongScriptLines(script);
  SetScriptText(script, false);
  if (m_targetable && (HasScaleEffect() || HasColourEffectOnMedia())) m_targetable = 0;
  m_simpleLayout = simple;
  // Only a script can be laid out (the setting is looked up by name: most
  // objects of a large movie have no script and skip it).
  if (!m_simpleLayout && !GetScriptText().IsEmpty() && ScriptFrontEnd().IsSimpleScriptOn()) {
    ScriptFrontEnd().SuppressScriptFixupNotice(true);
    try {
      m_simpleLayout = ReformatScript(false);
    } catch (...) {
      ScriptFrontEnd().SuppressScriptFixupNotice(false);
      throw;
    }
    ScriptFrontEnd().SuppressScriptFixupNotice(false);
  }
}
