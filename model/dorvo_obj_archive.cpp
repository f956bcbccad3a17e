// The object record of CDorvoObj in the movie document stream: the current
// version and every older one it reads.
#include <algorithm>
#include <unordered_map>

#include "base/content/object_stream.h"
#include "components/values/qj_object.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/dorvo_obj.h"
#include "model/fresh_objects.h"
#include "model/model_services.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/cross_cast.h"

namespace {

// Movie objects nest inside each other's records; a damaged or hostile
// stream could nest them until the stack runs out.
constexpr int kMaxLoadDepth = 256;
int g_loadDepth = 0;

class FlagScope {
 public:
  FlagScope(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
  ~FlagScope() { m_flag = m_old; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& m_flag;
  bool m_old;
};

// The hooks in the order of the stored records.
constexpr EHook kStoredHookOrder[HOOK_COUNT] = {
    HOOK_UPDATE,        HOOK_APPLY_BEFORE,  HOOK_APPLY_AFTER, HOOK_AFTER_OPEN, HOOK_BEFORE_SAVE,
    HOOK_BEFORE_CLOSE,  HOOK_BEFORE_EXPORT, HOOK_BEFORE_UPLOAD, HOOK_BUTTON1,  HOOK_BUTTON2,
    HOOK_BUTTON3,       HOOK_BUTTON4,       HOOK_BUTTON5,     HOOK_WHEN_IDLE,
};

// ---- arrays in the framework's form: count, then the elements ----

void WriteArray(CArchive& ar, const std::vector<CString>& v) {
  ar.WriteCount(v.size());
  for (const CString& s : v) ar << s;
}
void WriteArray(CArchive& ar, const std::vector<int>& v) {
  ar.WriteCount(v.size());
  for (int i : v) ar << LONG(i);
}
void WriteArray(CArchive& ar, const std::vector<bool>& v) {
  ar.WriteCount(v.size());
  for (bool b : v) ar << BYTE(b ? 1 : 0);
}

void ReadArray(CArchive& ar, std::vector<CString>& v) {
  DWORD_PTR n = ar.ReadCountFor(1);
  v.clear();
  v.reserve(size_t(n));
  for (DWORD_PTR i = 0; i < n; ++i) {
    CString s;
    ar >> s;
    v.push_back(std::move(s));
  }
}
void ReadArray(CArchive& ar, std::vector<int>& v) {
  DWORD_PTR n = ar.ReadCountFor(4);
  v.assign(size_t(n), 0);
  for (DWORD_PTR i = 0; i < n; ++i) {
    LONG x = 0;
    ar >> x;
    v[size_t(i)] = x;
  }
}
void ReadArray(CArchive& ar, std::vector<bool>& v) {
  DWORD_PTR n = ar.ReadCountFor(1);
  v.assign(size_t(n), false);
  for (DWORD_PTR i = 0; i < n; ++i) {
    BYTE b = 0;
    ar >> b;
    v[size_t(i)] = b != 0;
  }
}

// Names of parameter types and control kinds in the records of versions 11
// to 14, compared without regard to case.
struct NamedCode {
  const char16_t* name;
  int code;
};
constexpr NamedCode kTypeNames[] = {
    {u"Group", 0}, {u"Int", 1},      {u"Number", 2},   {u"String", 3}, {u"Boolean", 4},
    {u"Color", 5}, {u"FileList", 8}, {u"FileOpen", 8}, {u"Folder", 10},
};
constexpr NamedCode kControlNames[] = {
    {u"group", 0},       {u"edit", 1},          {u"list", 2},         {u"combo", 3},        {u"spin", 4},
    {u"color", 5},       {u"solid color", 6},   {u"check", 7},        {u"large edit", 8},   {u"Other File", 13},
    {u"Audio File", 14}, {u"Video File", 15},   {u"ImagePicker", 16}, {u"Image File", 16},  {u"Animation File", 17},
    {u"Vector File", 18}, {u"Text File", 19},   {u"popup edit", 22},  {u"folderCtrl", 23},
};

template <size_t N>
void ReadNamedCodes(CArchive& ar, const NamedCode (&table)[N], std::vector<int>& out) {
  std::vector<CString> names;
  ReadArray(ar, names);
  out.clear();
  for (const CString& n : names) {
    for (const NamedCode& e : table) {
      if (n.CompareNoCase(CString(e.name)) == 0) {
        out.push_back(e.code);
        break;
      }
    }
  }
}

int MapOldLocationKind(int kind) {
  switch (kind) {
    case 2: return 9;
    case 3: return 10;
    case 4: return 12;
    case 5: return 17;
    case 6: return 18;
    case 7: return 20;
    default: return kind;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry point

void CDorvoObj::Serialize(CArchive& ar) {
  FlagScope serializing(m_serializing, true);
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  if (ar.IsLoading()) {
    CArchiveNestingScope depth(g_loadDepth, kMaxLoadDepth);
    ResetForDocument(root);
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    if (doc && doc->IsLoadAborted()) {
      CLoadFailObjs::Push(this);
      AfxThrowArchiveException(CArchiveException::genericException, CString(u"Unknown error reading drawing"));
    }
    SerializeCore(ar);
    return;
  }
  SerializeCore(ar);
}

void CDorvoObj::ResetForDocument(CDorvoObj* root) {
  // The object's children are not in a partial undo state: its contents
  // must survive.
  if (root && OmitsChildrenInSnapshot(root)) return;
  const bool snapshot = IsSnapshotArchive(root);
  // An object loaded outside a document is reset too: its old children
  // would otherwise stay beside the loaded ones. One the archive has just
  // made holds nothing to clear.
  if (!IsJustMadeAsReset(*this)) {
    int mode = 1;
    if (snapshot) mode = root->AsDocRoot()->GetCurrentUndoState()->resetFlag;
    Reset(0, mode);
  }
  if (snapshot && FreesReplacedDuringRestore()) DeletePendingObjects();
}

bool CDorvoObj::IsSnapshotArchive(CDorvoObj* root) {
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  return doc && doc->GetCurrentUndoState() != nullptr;
}

bool CDorvoObj::OmitsChildrenInSnapshot(CDorvoObj* root) {
  if (!IsSnapshotArchive(root)) return false;
  CUndoStateContext* state = root->AsDocRoot()->GetCurrentUndoState();
  if (state->kind != 2 && state->kind != 4) return false;
  if (!HasUpdateHook()) return true;
  // From the first object with an Update hook on, the state holds whole
  // subtrees: the hook may read them.
  state->kind = 0;
  return false;
}

void CDorvoObj::SerializeCore(CArchive& ar) {
  if (IsDocObj()) {
    if (ar.IsStoring()) {
      ar << BYTE(0);
    } else {
      BYTE marker = 0;
      ar >> marker;
      // Files written before the marker start with the version directly.
      if (marker != 0) ar.GetFile()->Seek(-1, CFile::current);
    }
  }
  CLoadFailObjs guard(ar, this);

  BYTE v = kVersion;
  if (ar.IsStoring()) {
    ar << v;
  } else {
    ar >> v;
  }

  if (IsDocObj()) {
    IDocRoot* doc = AsDocRoot();
    if (ar.IsStoring()) {
      ar << (doc ? doc->GetCreatorString() : CString());
    } else if (v >= 4) {
      CString creator;
      ar >> creator;
      SetLastReadCreator(creator);
      if (doc) doc->SetSavedByBuild(creator);
    } else {
      if (v == 3) {
        CFile* file = ar.GetFile();
        ULONGLONG mark = file->GetPosition();
        CString text;
        bool dorvo2 = false;
        try {
          ar >> text;
          dorvo2 = text == u"Dorvo v2.01 Version 2.01 ";
        } catch (const CArchiveException&) {
          dorvo2 = false;
        }
        if (dorvo2) {
          v = 2;
        } else {
          ar.GetFile()->Seek(LONGLONG(mark), CFile::begin);
        }
      }
      SetLastReadCreator(CString());
      if (doc) doc->SetSavedByBuild(CString());
    }
    if (doc && doc->IsShowingProgress()) {
      CFile* file = ar.GetFile();
      if (file && !dynamic_cast<CMemFile*>(file)) ModelServices().StartProgress(file->GetFilePath());
    }
  }

  if (ar.IsLoading()) CheckSchemaVersion(ar, v, kVersion);

  if (ar.IsLoading() && v >= 3 && v <= 5) {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    if (!root) root = GetDocObj();
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    if (doc && !doc->IsPasting()) {
      // The tables own their entries: an entry that refers to an object read
      // before belongs to whoever read it, so such a stream is damaged.
      auto readOwned = [&ar]() -> CObject* {
        bool created = false;
        CObject* o = ar.ReadObject(nullptr, &created);
        if (o && !created) AfxThrowArchiveException(CArchiveException::badIndex);
        return o;
      };
      doc->BeginOldFileTables();
      DWORD_PTR bitmaps = ar.ReadCountFor(2);
      for (DWORD_PTR i = 0; i < bitmaps; ++i) doc->SetOldFileBitmap(int(i), readOwned());
      DWORD_PTR gradients = ar.ReadCountFor(2);
      for (DWORD_PTR i = 0; i < gradients; ++i) doc->SetOldFileGradient(int(i), readOwned());
    }
  }

  if (ar.IsStoring()) {
    StoreBody(ar);
  } else {
    CDorvoObj* root = GetArchiveDocRoot(ar);
    if (root) {
      m_pDocRoot = root;
    } else {
      GetDocObj();
    }
    LoadBody(ar, v);
  }
}

// ---------------------------------------------------------------------------
// Children lists

void CDorvoObj::WriteChildrenList(CArchive& ar) {
  const CDorvoObjList& children = m_children;
  ar.WriteCount(children.GetCount());
  for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) ar.WriteObject(children.GetAt(p));
}

void CDorvoObj::ReadChildrenList(CArchive& ar) {
  // Each object takes at least its two-byte tag.
  DWORD_PTR n = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < n; ++i) {
    const ULONGLONG before = GetConstructionCount();
    bool created = false;
    CObject* o = ar.ReadObject(nullptr, &created);
    if (!o) continue;
    // Once for every object of a movie: the cast is remembered per class.
    auto* child = CachedCrossCast<CDorvoObj>(o);
    if (!child) {
      // Another class in a children list: not ours to link, but the stream
      // may still refer to it, so it lives as long as this object. A
      // reference to an object read before belongs to whoever read it.
      if (created && std::find(m_rejected.begin(), m_rejected.end(), o) == m_rejected.end()) m_rejected.push_back(o);
      continue;
    }
    // Only an object that this very read created may become a child: a
    // reference to an object read before (a second entry of the same child,
    // an ancestor, a child of another list) would have two owners.
    if (child->m_constructionNumber != before + 1 || child == this) continue;
    m_children.AddTail(child);
  }
}

// ---------------------------------------------------------------------------
// Storing

void CDorvoObj::StoreBody(CArchive& ar) {
  CDorvoObj* root = GetArchiveDocRoot(ar);
  const bool snapshot = IsSnapshotArchive(root);
  const bool omit = snapshot && OmitsChildrenInSnapshot(root);

  ar << m_name << m_libraryLink;
  ar << BYTE((snapshot ? 1 : 0) | (omit ? 2 : 0));
  if (snapshot) m_id.Serialize(ar);
  const bool hasSource = !m_sourceFile.IsEmpty() || !m_sourceFolder.IsEmpty() || m_sourceLocationKind != 0;
  ar << DWORD((m_expanded ? 1u : 0u) | (hasSource ? 2u : 0u));
  if (hasSource) ar << m_sourceFile << m_sourceFolder << BYTE(m_sourceLocationKind & 0xFF);
  if (!omit) WriteChildrenList(ar);

  const CPosList& sel = m_selection;
  ar << DWORD(sel.GetCount());
  if (sel.GetCount() <= 8) {
    for (POSITION e = sel.GetHeadPosition(); e; e = sel.Next(e)) ar << DWORD(GetChildIndex(sel.GetAt(e)));
  } else {
    // A large selection (select all in a crowded timeline) is indexed in
    // one walk of the children, not one walk per selected child.
    std::unordered_map<POSITION, int> indexes;
    const CDorvoObjList& children = GetChildren();
    int i = 0;
    for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) indexes.emplace(p, i++);
    for (POSITION e = sel.GetHeadPosition(); e; e = sel.Next(e)) {
      const auto found = indexes.find(sel.GetAt(e));
      ar << DWORD(found == indexes.end() ? -1 : found->second);
    }
  }

  ar << DWORD(HOOK_COUNT);
  for (EHook h : kStoredHookOrder) WriteTextRecord(ar, GetHookText(h), !snapshot, 8);

  const CComponentArrays& c = GetComponentArrays();
  WriteArray(ar, c.paramNames);
  WriteArray(ar, c.paramTexts2);
  WriteArray(ar, c.paramTexts5);
  WriteArray(ar, c.paramTexts3);
  WriteArray(ar, c.paramFlags2);
  WriteArray(ar, c.paramTypes);
  WriteArray(ar, c.paramControlKinds);
  WriteArray(ar, c.paramTexts4);
  WriteArray(ar, c.paramAssociated);
  WriteArray(ar, c.paramExported);
  WriteArray(ar, c.constNames);
  WriteArray(ar, c.constTypes);
  WriteArray(ar, c.constValues);
  WriteArray(ar, c.constExported);
  WriteArray(ar, c.constTexts2);
  WriteArray(ar, c.fileTexts);
  WriteArray(ar, c.fileKinds);
  WriteArray(ar, c.fileExported);
  // The record's spare text names the folder of the component file a
  // placed component came from (empty for everything else, and in every
  // record written before it was used).
  ar << GetComponentFolder();

  const CQJObjectBase* params = m_parametersObject.GetPointer();
  std::vector<CString> names;
  if (HasScriptProperties()) params->GetPropertyNames(names);
  ar << DWORD(names.size());
  for (const CString& name : names) {
    CQJValue value;
    params->GetProperty(name, value, true);
    ar << name;
    value.Store(ar);
  }
  ar << ULONGLONG(m_serial);
}

// ---------------------------------------------------------------------------
// Loading

void CDorvoObj::LoadBody(CArchive& ar, BYTE v) {
  if (v < 1) return;
  CString name;
  ar >> name;
  if (v >= 2) {
    ar >> m_libraryLink;
  } else {
    m_libraryLink.Empty();
  }
  m_pMaster = nullptr;
  bool id = false, omitted = false;
  if (v >= 14) {
    BYTE flags = 0;
    ar >> flags;
    id = (flags & 1) != 0;
    omitted = id && (flags & 2) != 0;
  }
  // The identity record is read whenever the record holds one.
  if (id || v < 14) m_id.Serialize(ar);
  if (!id) m_id.Renew();

  m_sourceFile.Empty();
  m_sourceFolder.Empty();
  m_sourceLocationKind = 0;
  SetComponentFolder(CString());
  if (v >= 5) {
    DWORD flags2 = 0;
    ar >> flags2;
    m_expanded = (flags2 & 1) ? 1 : 0;
    if (v >= 18 && (flags2 & 2)) {
      BYTE kind = 0;
      ar >> m_sourceFile >> m_sourceFolder >> kind;
      m_sourceLocationKind = v < 27 ? MapOldLocationKind(kind) : kind;
    }
  } else {
    m_expanded = 1;
  }

  ClearSelectionQuiet();
  if (!omitted) {
    if (!m_children.IsEmpty()) DeleteChildren();
    ReadChildrenList(ar);
  }

  // Selection: indices into the children list.
  DWORD selCount = 0;
  ar >> selCount;
  ar.EnsureAvailable(ULONGLONG(selCount) * 4);
  const bool applySelection = v >= 2 && !IsEventObj() && !IsActionObj();
  std::vector<POSITION> nodes;
  std::vector<bool> taken;
  if (applySelection && selCount) {
    for (POSITION p = m_children.GetHeadPosition(); p; p = m_children.Next(p)) nodes.push_back(p);
    taken.assign(nodes.size(), false);
  }
  for (DWORD i = 0; i < selCount; ++i) {
    DWORD index = 0;
    ar >> index;
    if (applySelection && index < nodes.size() && !taken[index]) {
      taken[index] = true;
      m_selection.AddTail(nodes[index]);
    }
  }
  if (IsDocObj() && !m_children.IsEmpty() && m_selection.IsEmpty()) m_selection.AddTail(m_children.GetHeadPosition());

  if (v >= 7) {
    // Hook texts.
    if (v >= 17) {
      DWORD count = 3;
      if (v >= 25) {
        ar >> count;
        ar.EnsureAvailable(ULONGLONG(count) * 3);
      } else if (v >= 23) {
        count = 8;
      }
      for (DWORD i = 0; i < count; ++i) {
        CSharedArray<BYTE> bytes;
        ReadTextRecord(ar, bytes);
        if (i >= HOOK_COUNT) continue;
        // Nearly every hook of every object is empty, as the reset left it.
        if (bytes.GetSize() == 0 && GetHookText(kStoredHookOrder[i]).IsEmpty()) continue;
        SetHookText(kStoredHookOrder[i], RecordBytesToText(bytes.Get()));
      }
    } else {
      CString update, applyBefore, applyAfter;
      ar >> update >> applyBefore >> applyAfter;
      SetHookText(HOOK_UPDATE, update);
      SetHookText(HOOK_APPLY_BEFORE, applyBefore);
      SetHookText(HOOK_APPLY_AFTER, CString());
    }
    if (v < 13) {
      DWORD_PTR n = ar.ReadCountFor(1);
      std::vector<BYTE> skip(static_cast<size_t>(n));
      if (n) ar.Read(skip.data(), UINT(n));
    }

    CComponentArrays c;
    ReadArray(ar, c.paramNames);
    if (v >= 19) {
      ReadArray(ar, c.paramTexts2);
    } else {
      c.paramTexts2.assign(c.paramNames.size(), CString());
    }
    if (v >= 20) {
      ReadArray(ar, c.paramTexts5);
    } else {
      c.paramTexts5.assign(c.paramNames.size(), CString());
    }
    ReadArray(ar, c.paramTexts3);

    if (v >= 8) {
      if (v >= 18) ReadArray(ar, c.paramFlags2);
      if (v >= 15) {
        ReadArray(ar, c.paramTypes);
      } else if (v >= 11) {
        ReadNamedCodes(ar, kTypeNames, c.paramTypes);
      } else {
        std::vector<int> old;
        ReadArray(ar, old);
        c.paramTypes.clear();
        for (size_t i = 0; i < old.size(); ++i) {
          int type = 0;
          if (old[i] != 0) {
            type = 3;
          } else if ((i < c.paramNames.size() && !c.paramNames[i].IsEmpty()) ||
                     (i < c.paramTexts3.size() && !c.paramTexts3[i].IsEmpty())) {
            type = 2;
          }
          c.paramTypes.push_back(type);
        }
      }
      if (v >= 15) {
        ReadArray(ar, c.paramControlKinds);
      } else {
        ReadNamedCodes(ar, kControlNames, c.paramControlKinds);
      }
      if (v >= 12) ReadArray(ar, c.paramTexts4);
      ReadArray(ar, c.paramAssociated);
      if (v >= 28) {
        ReadArray(ar, c.paramExported);
      } else {
        c.paramExported.assign(c.paramNames.size(), true);
      }
      if (v < 12) {
        // Old check boxes become Boolean parameters with their own control.
        for (size_t i = 0; i < c.paramControlKinds.size(); ++i) {
          if (c.paramControlKinds[i] != 7) continue;
          if (i < c.paramTypes.size()) c.paramTypes[i] = 4;
          c.paramControlKinds[i] = 20;
        }
      }

      if (v >= 28) {
        ReadArray(ar, c.constNames);
        ReadArray(ar, c.constTypes);
        ReadArray(ar, c.constValues);
        ReadArray(ar, c.constExported);
        ReadArray(ar, c.constTexts2);
      } else if (v >= 26) {
        ReadArray(ar, c.constNames);
        ReadArray(ar, c.constTexts2);
        ReadArray(ar, c.constTypes);
        ReadArray(ar, c.constValues);
        c.constExported.assign(c.constNames.size(), true);
      } else if (v >= 23) {
        ReadArray(ar, c.constNames);
        ReadArray(ar, c.constTypes);
        ReadArray(ar, c.constValues);
        c.constExported.assign(c.constNames.size(), true);
      }

      if (v >= 24) {
        ReadArray(ar, c.fileTexts);
        ReadArray(ar, c.fileKinds);
        if (v >= 28) {
          ReadArray(ar, c.fileExported);
        } else {
          c.fileExported.assign(c.fileTexts.size(), true);
        }
        CString componentFolder;
        ar >> componentFolder;
        SetComponentFolder(componentFolder);
      }

      if (v >= 9) {
        DWORD count = 0;
        ar >> count;
        ar.EnsureAvailable(ULONGLONG(count) * 2);
        if (count == 0) {
          m_parametersObject.Reset();
        } else {
          CQJObjectBase* params = GetParametersObject(true);
          params->ClearChangedProperties();
          params->SetTrackChanges(false);
          for (DWORD i = 0; i < count; ++i) {
            CString propName;
            ar >> propName;
            CQJValue value;
            value.Load(ar);
            if (v < 16 && value.IsString()) {
              CString text = value.GetString();
              text.Replace(CString(u"\r\n"), CString(u"\n"));
              value.SetString(text);
            }
            params->SetProperty(propName, value, false);
          }
          params->ClearChangedProperties();
          params->SetTrackChanges(true);
        }
      }
    }
    if (m_data || !(c == CComponentArrays())) Data().arrays = std::move(c);
  }
  TrimComponentData();

  if (v >= 21) {
    ULONGLONG serial = 0;
    ar >> serial;
    if (id) {
      RegisterSerial(serial);
    } else {
      AssignNewSerial();
    }
  } else {
    AssignNewSerial();
  }

  if (HasSelection()) {
    ModelServices().DissolveGroupTransform();
    EndForeignTextEditing();
  }
  SetChildrenParent(this);
  SetName(name);
}
