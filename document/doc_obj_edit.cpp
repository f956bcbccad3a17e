// The document's edit operations: delete, select, the clipboard in the
// program's own form, Paste Special, and find and replace over the whole
// movie.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "document/content_list.h"
#include "document/doc_command_table.h"
#include "document/doc_obj.h"
#include "document/doc_update_scope.h"
#include "document/dorvo_doc.h"
#include "document/selection_picture.h"
#include "imaging/image_files.h"
#include "document/paste_conflicts.h"
#include "geometry/gradient_obj.h"
#include "geometry/image_obj.h"
#include "imaging/bits_core.h"
#include "styles/gradient.h"
#include "media/media_content_obj.h"
#include "model/button_obj.h"
#include "model/content_obj.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "model/event_list.h"
#include "model/event_obj.h"
#include "model/link_rebind_scope.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "script/frontend/script_edit_context.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "text/lib_font_obj.h"
#include "text/text_obj.h"

namespace {

// The clipboard data of copied movie objects starts with this mark and a
// version; the archive of the objects follows.
constexpr char kClipboardMark[8] = {'K', 'o', 'v', 'r', 'i', 'n', 'O', 'b'};
constexpr DWORD kClipboardVersion = 1;
constexpr DWORD kMaxClipboardObjects = 1u << 20;
constexpr const char16_t* kDeleteScenesText =
    u"Delete selected scene(s) including their contents?\n\nNOTE: If you delete all scenes\na new default scene is created for you";

const char16_t kObjectFormat[] = u"Dorvo.Object";
const char16_t kSceneFormat[] = u"Dorvo.Scene";
constexpr char kSceneMark[8] = {'K', 'o', 'v', 'r', 'i', 'n', 'S', 'c'};

// The copies read from clipboard data: library symbols the objects link to
// and the objects (movie objects or library items); deleted unless taken.
template <class T>
struct TPastedObjects {
  std::vector<CSymbolObj*> masters;
  std::vector<T*> objects;
  ~TPastedObjects() {
    for (CSymbolObj* o : masters) Discard(o);
    for (T* o : objects) Discard(o);
  }
  static void Discard(CDorvoObj* o) {
    if (!o) return;
    o->DeleteContents();
    CDorvoObj::DeleteLater(o);
  }
};

// Sets the root's transfer flag while objects travel through memory.
class CTransferScope {
 public:
  explicit CTransferScope(CDocObj& root) : m_root(root), m_was(root.IsTransferring()) { root.SetTransferring(true); }
  ~CTransferScope() { m_root.SetTransferring(m_was); }
  CTransferScope(const CTransferScope&) = delete;
  CTransferScope& operator=(const CTransferScope&) = delete;

 private:
  CDocObj& m_root;
  bool m_was;
};

// The library symbols the links below `object` name, each once.
void CollectLinkedMasters(CDorvoObj* object, CDocObj& root, std::vector<CSymbolObj*>& out, int depth) {
  if (!object || depth > 256) return;
  if (object->IsLibraryInstance()) {
    auto* master = DYNAMIC_DOWNCAST(CSymbolObj, root.FindLibrarySymbol(object->GetLibraryLinkName()));
    if (master && std::find(out.begin(), out.end(), master) == out.end()) {
      out.push_back(master);
      CollectLinkedMasters(master, root, out, depth + 1);
    }
  }
  const CDorvoObjList& children = object->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) CollectLinkedMasters(children.GetNext(pos), root, out, depth + 1);
}

// How the links of pasted objects find their library symbols after name
// clashes were settled: the names that now stand for other library
// symbols, and the symbols that joined the library only so that their
// instances become plain copies of them.
struct SLinkPlan {
  std::map<CString, CString> renamed;
  std::vector<CSymbolObj*> copyOnly;
  std::vector<CDorvoObj*> adopted;  // the pasted symbols the library took
};

// Links below `object` attach to the library symbols of this movie again.
void RelinkTree(CDorvoObj* object, int depth, const SLinkPlan* plan = nullptr) {
  if (!object || depth > 256) return;
  if (object->IsLibraryInstance()) {
    CString name = object->GetLibraryLinkName();
    if (plan)
      if (auto it = plan->renamed.find(name); it != plan->renamed.end()) name = it->second;
    // The link named a symbol of the movie the object came from: binding it
    // to this movie's symbol keeps the instance's own script.
    CLinkRebindScope rebind(object);
    object->ClearLibraryLinkRaw();
    object = object->SetLibraryLink(name);
    if (!object) return;
  }
  std::vector<CDorvoObj*> children;
  const CDorvoObjList& list = object->GetChildren();
  for (POSITION pos = list.GetHeadPosition(); pos;) children.push_back(list.GetNext(pos));
  for (CDorvoObj* c : children) RelinkTree(c, depth + 1, plan);
}


void AppendPlainText(CDorvoObj* object, CString& out, int depth) {
  if (!object || depth > 256) return;
  if (auto* text = DYNAMIC_DOWNCAST(CTextObj, object)) {
    if (!out.IsEmpty()) out += u"\n";
    out += text->GetDisplayText();
    return;
  }
  const CDorvoObjList& children = object->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) AppendPlainText(children.GetNext(pos), out, depth + 1);
}

std::vector<BYTE> BytesOf(CMemFile& file) {
  std::vector<BYTE> out(size_t(file.GetLength()));
  file.SeekToBegin();
  if (!out.empty()) file.Read(out.data(), UINT(out.size()));
  return out;
}

// Reads transfer data written as `mark`, a version, the linked library
// symbols and the objects (each of class `cls`). Everything is read before
// anything changes: data that does not read to its end leaves the movie as
// it was. Null when it read; else the reason (empty: damaged data).
template <class T>
const char16_t* ReadTransfer(CDocObj& root, const std::vector<BYTE>& bytes, const char (&mark)[8], CRuntimeClass* cls,
                             TPastedObjects<T>& pasted) {
  if (bytes.size() < sizeof mark + 4 || std::memcmp(bytes.data(), mark, sizeof mark) != 0) return u"";
  std::vector<BYTE> copy(bytes);
  CMemFile file(copy.data(), UINT(copy.size()));
  CTransferScope transfer(root);
  CArchive ar(&file, CArchive::load, 4096);
  SetArchiveDocument(ar, &root);
  try {
    char read[sizeof mark];
    ar.Read(read, sizeof read);
    DWORD version = 0, count = 0;
    ar >> version;
    if (version != kClipboardVersion) return u"The clipboard holds movie objects of a newer version.";
    for (int list = 0; list < 2; ++list) {
      ar >> count;
      if (count > kMaxClipboardObjects || count > copy.size()) return u"";
      for (DWORD i = 0; i < count; ++i) {
        CObject* o = ar.ReadObject(list == 0 ? RUNTIME_CLASS(CSymbolObj) : cls);
        if (!o) return u"";
        if (list == 0) pasted.masters.push_back(static_cast<CSymbolObj*>(o));
        else pasted.objects.push_back(static_cast<T*>(o));
      }
    }
    ar.Close();
    if (file.GetPosition() != file.GetLength()) return u"";
  } catch (...) {
    CLoadFailObjs::DeletePartlyLoaded(0);
    return u"";
  }
  return pasted.objects.empty() ? u"" : nullptr;
}

// Writes transfer data as `mark`, the version, the library symbols that the
// links below the objects name and the objects.
// Library symbols this movie lacks come with a paste. A symbol of the same
// name already there serves the links when it is the same symbol (or the
// objects come from this movie); a different one is a clash that the
// paste-instance question settles: plain copies, a link to the library's
// symbol, the pasted symbol kept under a new name, or a link to another
// symbol. Those the library takes leave `masters`.
void AdoptLinkedMasters(CDocObj& root, std::vector<CSymbolObj*>& masters, bool sameMovie, SLinkPlan& plan) {
  auto adopt = [&](CSymbolObj*& m) {
    CDorvoObj* kept = root.AddSymbolToLibrary(m, 0);
    if (kept == m) {
      plan.adopted.push_back(m);
      m = nullptr;
    }
    return kept;
  };
  for (CSymbolObj*& m : masters) {
    const CString name = m->GetName();
    CDorvoObj* existing = root.FindLibrarySymbol(name);
    if (!existing) {
      adopt(m);
      continue;
    }
    if (sameMovie || existing->IsEquivalentTo(m)) continue;
    CPasteInstanceQuestion question(root);
    if (!question.MakeUniqueName(name, m->GetRuntimeClass())) continue;
    const PasteConflictState& state = GetPasteConflictState();
    if (!state.applyToAll) {
      root.RefreshMainFrameNow();
      if (!question.DoModal() && !state.cancelled) question.Cancel();
    }
    switch (state.cancelled ? int(IPasteInstanceDialog::kPasteCopyAndUnlink) : state.choice) {
      case IPasteInstanceDialog::kLinkToExisting:
        break;
      case IPasteInstanceDialog::kLinkToOther:
        if (!question.GetPickedItemName().IsEmpty() && root.FindLibrarySymbol(question.GetPickedItemName()))
          plan.renamed[name] = question.GetPickedItemName();
        break;
      case IPasteInstanceDialog::kRenameLibraryContent: {
        CString newName = question.GetNewName();
        if (!IsAcceptablePasteName(newName) || root.FindLibraryContent(newName, nullptr))
          newName = FirstFreeLibraryName(root, name, nullptr);
        m->SetName(newName);
        CSymbolObj* pasted = m;
        if (CDorvoObj* kept = adopt(m); kept == pasted) plan.renamed[name] = kept->GetName();
        break;
      }
      default: {
        // The pasted symbol stands in the library under a free name until
        // its instances have become copies of it.
        m->SetName(FirstFreeLibraryName(root, name, nullptr));
        CSymbolObj* pasted = m;
        if (CDorvoObj* kept = adopt(m); kept == pasted) {
          plan.renamed[name] = kept->GetName();
          plan.copyOnly.push_back(pasted);
          plan.adopted.pop_back();
        }
        break;
      }
    }
  }
}

// After the links were made: the instances of the symbols that came only
// for a plain copy become independent copies, and those symbols leave the
// library again.
void DropCopyOnlyMasters(CDocObj& root, SLinkPlan& plan) {
  // Later symbols are those the earlier ones link to: their instances go
  // first, so that copies of the earlier ones hold no link to them.
  for (auto it = plan.copyOnly.rbegin(); it != plan.copyOnly.rend(); ++it) root.UnlinkInstancesOf(**it);
  CContentList* library = root.EnsureLibrary();
  for (CSymbolObj* m : plan.copyOnly) {
    if (POSITION pos = library->FindChild(m)) library->RemoveChildAtPosition(pos);
    m->SetParent(nullptr);
    m->DeleteContents();
    CDorvoObj::DeleteLater(m);
  }
  plan.copyOnly.clear();
}

// Whether pasted objects have effects or a script, which the paste may
// leave out.
void NoteEffectsAndScript(const std::vector<CSymbolObj*>& objects, bool& hasEffects, bool& hasScript) {
  hasEffects = hasScript = false;
  for (CSymbolObj* o : objects) {
    if (!o) continue;
    hasEffects = hasEffects || o->HasEffectsList();
    hasScript = hasScript || !o->GetRawScriptText().IsEmpty();
  }
}

template <class T>
std::vector<BYTE> WriteTransfer(CDocObj& root, const char (&mark)[8], const std::vector<T*>& objects) {
  if (objects.empty()) return {};
  std::vector<CSymbolObj*> masters;
  for (T* o : objects) CollectLinkedMasters(o, root, masters, 0);
  // An object that travels itself is no linked master beside it.
  std::erase_if(masters, [&](CSymbolObj* m) { return std::find(objects.begin(), objects.end(), m) != objects.end(); });
  CMemFile file(64 * 1024);
  {
    CTransferScope transfer(root);
    CArchive ar(&file, CArchive::store, 4096);
    SetArchiveDocument(ar, &root);
    ar.Write(mark, sizeof mark);
    ar << kClipboardVersion;
    ar << DWORD(masters.size());
    for (CSymbolObj* m : masters) ar.WriteObject(m);
    ar << DWORD(objects.size());
    for (T* o : objects) ar.WriteObject(o);
    ar.Close();
  }
  std::vector<BYTE> bytes = BytesOf(file);
  NoteTransferOrigin(root, bytes);
  return bytes;
}

bool IsWordChar(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F; }

// The text with each carriage return + line feed pair as a line feed
// alone; `at` (when given) gets the index in `in` of each character of the
// result, and one past the end.
CString NormaliseLineBreaks(const CString& in, std::vector<int>* at = nullptr) {
  const std::u16string_view v = in.view();
  std::u16string out;
  out.reserve(v.size());
  if (at) at->clear();
  for (size_t i = 0; i < v.size(); ++i) {
    if (at) at->push_back(int(i));
    if (v[i] == u'\r' && i + 1 < v.size() && v[i + 1] == u'\n') ++i;
    out.push_back(v[i]);
  }
  if (at) at->push_back(int(v.size()));
  return CString(out);
}

// The places [start, end) where `text` occurs in `in`. Line breaks compare
// alike whichever way either text writes them (a text typed or pasted with
// Windows line breaks finds a script that holds line feeds, and the
// reverse); the places are those of `in` as it is.
std::vector<std::pair<int, int>> Occurrences(const CString& in, const CString& text, unsigned flags) {
  std::vector<std::pair<int, int>> out;
  if (text.IsEmpty()) return out;
  CString needle = text.Find(u'\r') >= 0 ? NormaliseLineBreaks(text) : text;
  std::vector<int> at;
  const bool mapped = in.Find(u'\r') >= 0;
  CString hay = mapped ? NormaliseLineBreaks(in, &at) : in;
  if (!(flags & kFindMatchCase)) {
    hay.MakeLower();
    needle.MakeLower();
  }
  for (int a = hay.Find(needle, 0); a >= 0; a = hay.Find(needle, a + needle.GetLength())) {
    const int end = a + needle.GetLength();
    if (flags & kFindWholeWord) {
      if ((a > 0 && IsWordChar(hay[a - 1])) || (end < hay.GetLength() && IsWordChar(hay[end]))) continue;
    }
    if (mapped) out.emplace_back(at[size_t(a)], at[size_t(end)]);
    else out.emplace_back(a, end);
  }
  return out;
}

CString ReplaceOccurrences(const CString& in, const std::vector<std::pair<int, int>>& places, const CString& by) {
  CString out;
  int from = 0;
  for (const auto& [start, end] : places) {
    out += in.Mid(from, start - from);
    out += by;
    from = end;
  }
  out += in.Mid(from);
  return out;
}

// Every symbol below `node` (the node first), library items too.
void CollectSymbols(CDorvoObj* node, std::vector<CSymbolObj*>& out, int depth) {
  if (!node || depth > 1024) return;
  if (auto* s = DYNAMIC_DOWNCAST(CSymbolObj, node)) out.push_back(s);
  const CDorvoObjList& children = node->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) CollectSymbols(children.GetNext(pos), out, depth + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Delete and select

bool CDocObj::CanDeleteSelection() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner) return false;
  if (owner->HasSelection()) return !owner->IsReadonlyChildren();
  // No object selected: the selected scenes go (the last one gives way to
  // a new empty scene).
  return !IsReadonlyChildren() && GetFirstSelectedChild() == owner && owner->IsSceneObj();
}

bool CDocObj::DeleteSelection() {
  if (!CanDeleteSelection()) return false;
  CDocEditGroup group(this);
  CSymbolObj* owner = GetSelectionOwner();
  if (owner->HasSelection()) {
    RecordCommandState(CString(u"Delete within ") + owner->GetNameOrTypeName());
    owner->DeleteSelectedChildren();
    return true;
  }
  return DeleteSelectedScenes(true);
}

bool CDocObj::DeleteSelectedScenes(bool ask) {
  if (!HasSelection() || IsReadonlyChildren()) return false;
  if (ask && AfxMessageBox(CString(kDeleteScenesText), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  CDocEditGroup group(this);
  RecordChange(CString(u"Delete scene"), false);
  // The scene after the last deleted one (else the one before the first)
  // is selected afterwards.
  CDorvoObjList& scenes = CDorvoObj::GetChildren();
  std::vector<POSITION> doomed;
  for (POSITION pos = scenes.GetHeadPosition(); pos; pos = scenes.Next(pos))
    if (IsChildSelected(pos)) doomed.push_back(pos);
  CDorvoObj* other = nullptr;
  if (!doomed.empty()) {
    for (POSITION p = scenes.Next(doomed.back()); p && !other; p = scenes.Next(p))
      if (!IsChildSelected(p)) other = scenes.GetAt(p);
    for (POSITION p = scenes.Prev(doomed.front()); p && !other; p = scenes.Prev(p))
      if (!IsChildSelected(p)) other = scenes.GetAt(p);
  }
  ClearSelectionQuiet();
  for (POSITION p : doomed) DeleteChildAt(p);
  if (!HasChildren()) {
    AddNewScene();
  } else if (other) {
    SelectChild(other);
  }
  return true;
}

bool CDocObj::SelectAllObjects() {
  CSymbolObj* owner = GetSelectionOwner();
  // A single selected group opened in place (expanded) with children of its
  // own: Select All selects inside it.
  if (owner && owner->HasSingleSelection()) {
    auto* inner = DYNAMIC_DOWNCAST(CSymbolObj, owner->GetFirstSelectedChild());
    if (inner && inner->HasChildren() && inner->GetExpandedFlag() && !inner->IsReadonlyChildren()) owner = inner;
  }
  if (!owner || !owner->HasChildren()) return false;
  owner->SelectAllChildren(false);
  return owner->HasSelection();
}

CDocObj::SelectAllKind CDocObj::GetSelectAllKind() {
  if (CSymbolObj* target = GetScriptTarget(); target && target->GetEditEvents().HasSelection())
    return SelectAllKind::kEvents;
  if (GetEffectSelectionOwner()) return SelectAllKind::kEffects;
  // One scene alone, or a scene with objects of its own, gives the objects.
  CSymbolObj* owner = GetSelectionOwner();
  if (GetSelectedScenesToCopy().empty() || !owner || owner->HasChildren()) return SelectAllKind::kObjects;
  int scenes = 0;
  const CDorvoObjList& children = CDorvoObj::GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) scenes += DYNAMIC_DOWNCAST(CSceneObj, children.GetNext(pos)) ? 1 : 0;
  if (scenes >= 2) return SelectAllKind::kScenes;
  return SelectAllKind::kObjects;
}

bool CDocObj::CanSelectAll() {
  switch (GetSelectAllKind()) {
    case SelectAllKind::kEvents: return GetScriptTarget()->GetEditEvents().HasChildren();
    case SelectAllKind::kEffects: return GetEffectSelectionOwner()->GetEffectList().HasChildren();
    case SelectAllKind::kScenes: return true;
    case SelectAllKind::kObjects: break;
  }
  CSymbolObj* owner = GetSelectionOwner();
  return owner && owner->HasChildren();
}

bool CDocObj::SelectAllOfKind(bool fromTree) {
  ++m_selectAllNotice;
  m_selectAllFromTree = fromTree;
  switch (GetSelectAllKind()) {
    case SelectAllKind::kEvents: {
      CSymbolObj* target = GetScriptTarget();
      target->GetEditEvents().SelectAllChildren(true);
      // The script panel shows the selected events as its selection.
      target->MirrorEventSelection();
      return true;
    }
    case SelectAllKind::kEffects: {
      CSymbolObj* owner = GetEffectSelectionOwner();
      owner->GetEffectList().SelectAllChildren(true);
      owner->Invalidate();
      return true;
    }
    case SelectAllKind::kScenes: {
      const CDorvoObjList& scenes = CDorvoObj::GetChildren();
      for (POSITION pos = scenes.GetHeadPosition(); pos;) {
        const POSITION here = pos;
        CDorvoObj* scene = scenes.GetNext(pos);
        if (DYNAMIC_DOWNCAST(CSceneObj, scene) && !IsChildSelected(here)) AddToSelection(here, false);
      }
      return true;
    }
    case SelectAllKind::kObjects: break;
  }
  return SelectAllObjects();
}

bool CDocObj::DeselectAllObjects() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || !owner->HasSelection()) return false;
  owner->ClearSelection();
  return true;
}

// ---------------------------------------------------------------------------
// The clipboard

bool CDocObj::CanCopySelection() { return !GetSelectedObjects().empty() || !GetSelectedScenesToCopy().empty(); }

std::vector<CSceneObj*> CDocObj::GetSelectedScenesToCopy() {
  std::vector<CSceneObj*> out;
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || owner->HasSelection() || !owner->IsSceneObj() || !HasSelection()) return out;
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) {
    const POSITION here = pos;
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, scenes.GetNext(pos));
    if (scene && IsChildSelected(here)) out.push_back(scene);
  }
  return out;
}

bool CDocObj::PasteScenesFromBytes(const std::vector<BYTE>& bytes, CString* error) {
  // Data from a newer build is refused with a word once in each paste.
  ResetNewerPasteWarning();
  auto fail = [&](const char16_t* why) {
    if (error) *error = CString(why);
    return false;
  };
  if (IsReadonlyChildren()) return fail(u"The scenes of this movie cannot be changed.");
  const bool sameMovie = IsTransferFrom(*this, bytes);
  BeginPasteConflicts(sameMovie);
  TPastedObjects<CSceneObj> pasted;
  if (const char16_t* why = ReadTransfer(*this, bytes, kSceneMark, RUNTIME_CLASS(CSceneObj), pasted))
    return fail(*why ? why : u"The clipboard holds no scenes that can be pasted.");
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste scene"));
  SLinkPlan plan;
  AdoptLinkedMasters(*this, pasted.masters, sameMovie, plan);
  for (CDorvoObj* m : plan.adopted) RelinkTree(m, 0, &plan);
  for (CSymbolObj* m : plan.copyOnly) RelinkTree(m, 0, &plan);
  // After the last selected scene, else at the end.
  CDorvoObjList& scenes = CDorvoObj::GetChildren();
  POSITION after = nullptr;
  for (POSITION pos = scenes.GetHeadPosition(); pos; pos = scenes.Next(pos))
    if (IsChildSelected(pos)) after = pos;
  ClearSelectionQuiet();
  std::vector<CSceneObj*> added;
  for (CSceneObj*& scene : pasted.objects) {
    CSceneObj* s = scene;
    scene = nullptr;
    // A name another scene has already takes the next default name.
    bool clash = false;
    for (POSITION pos = scenes.GetHeadPosition(); pos && !clash;)
      clash = scenes.GetNext(pos)->GetName() == s->GetName();
    if (clash) s->SetName(GetDefaultSceneName());
    s->SetParent(this);
    after = after ? InsertChildAfter(after, s) : AddChildTail(s);
    RelinkTree(s, 0, &plan);
    added.push_back(s);
  }
  DropCopyOnlyMasters(*this, plan);
  for (CSceneObj* s : added) AddChildToSelection(s, false);
  UpdateAllViews();
  return true;
}

bool CDocObj::PastePictureBytes(const std::vector<BYTE>& bytes, CString* error, const CDoublePoint* at) {
  SDecodedImage image;
  if (!DecodeImageBytes(bytes, int(EImageFileKind::kPng), SImageLimits(), image)) {
    if (error) *error = CString(u"The picture on the clipboard cannot be read.");
    return false;
  }
  CSymbolObj* timeline = GetCommandTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  CDocEditGroup group(this);
  CDorvoObj* pasted = InsertDecodedImage(image, CString(u"Pasted image"), CString(),
                                         CString(u"Paste bitmap image into ") + timeline->GetNameOrTypeName(), false);
  if (!pasted) return false;
  // It lands where a pasted text would: under Paste Here's point, else on
  // the timeline's reference point.
  auto* placed = DYNAMIC_DOWNCAST(CSymbolObj, pasted);
  if (auto* owner = DYNAMIC_DOWNCAST(CSymbolObj, pasted->GetParentObj()); placed && owner)
    placed->SetPlacementTranslation(PastePoint(*owner, at));
  // What was pasted is the selection.
  if (CDorvoObj* parent = pasted->GetParentObj()) {
    parent->ClearSelection();
    parent->SelectChild(pasted);
  }
  return true;
}

std::vector<BYTE> CDocObj::CopySelectionToBytes() { return WriteTransfer(*this, kClipboardMark, GetSelectedObjects()); }

bool CDocObj::PasteFromBytes(const std::vector<BYTE>& bytes, int mode, CString* error) {
  return PasteTransfer(bytes, mode, error, GetCommandTimeline(), true);
}

bool CDocObj::DuplicateSelectedChildren(CSymbolObj& timeline) {
  const std::vector<CSymbolObj*> objects = GetSelectedChildren(&timeline);
  if (objects.empty()) return false;
  return PasteTransfer(WriteTransfer(*this, kClipboardMark, objects), kPasteKeepPlace, nullptr, &timeline, false);
}

bool CDocObj::AddCopiesTo(const std::vector<CSymbolObj*>& objects, CSymbolObj& timeline) {
  if (objects.empty()) return false;
  return PasteTransfer(WriteTransfer(*this, kClipboardMark, objects), kPasteCentre, nullptr, &timeline, false);
}

namespace {

// An object inside a button's state cannot have mouse events: the pasted
// children of a timeline in a button lose theirs, and the user is told when
// any had some.
void DropMouseEventsInButtonState(CSymbolObj& timeline, const std::vector<CSymbolObj*>& pasted) {
  bool inButton = false;
  for (CDorvoObj* o = &timeline; o && !inButton; o = o->GetParentObj()) inButton = o->IsButtonState() || o->IsButtonObj();
  if (!inButton) return;
  bool removed = false;
  for (CSymbolObj* s : pasted) {
    if (!s || !s->HasTopLevelOnOrSelfEvent()) continue;
    s->DeleteOnEvents();
    removed = true;
  }
  constexpr UINT kMouseEventsRemoved = 7685;
  if (removed) AfxMessageBox(LoadString(kMouseEventsRemoved), MB_OK | MB_ICONINFORMATION);
}

// The names a timeline's search by name finds: every object below it that
// can be a library item and is not an instance of one, looked through as
// FindChildByName looks (not into instances nor into texts). Gathered once
// per paste: asking the tree again for every pasted object made pasting
// many objects into a large movie quadratic.
std::unordered_set<CString> NamesInTimeline(CDorvoObj& timeline) {
  std::unordered_set<CString> names;
  std::vector<CDorvoObj*> open{&timeline};
  while (!open.empty()) {
    CDorvoObj* node = open.back();
    open.pop_back();
    if (node->IsLibraryInstance() || node->IsTextObj()) continue;
    CDorvoObjList& children = node->GetChildren();
    for (POSITION p = children.GetHeadPosition(); p; p = children.Next(p)) {
      CDorvoObj* c = children.GetAt(p);
      if (!c) continue;
      if (c->CanBeLibraryItem() && !c->IsLibraryInstance()) names.insert(c->GetName());
      open.push_back(c);
    }
  }
  return names;
}

// A pasted object takes a name no child of the timeline has (nor an object
// pasted before it): x becomes x_Copy, then x_Copy_2, x_Copy_3 ... `taken`
// holds both, and the name chosen joins it.
CString UniquePasteName(const CString& name, std::unordered_set<CString>& taken) {
  auto used = [&](const CString& n) { return taken.count(n) != 0; };
  CString out = name;
  if (!name.IsEmpty() && used(name)) {
    out = FormatString(CString(u"%1_Copy"), name);
    for (int i = 2; used(out); ++i) out = FormatString(CString(u"%1_Copy_%2!d!"), name, i);
    out.Replace(u" ", u"_");
  }
  taken.insert(out);
  return out;
}

// Whether `object` or anything below it is an instance of the library
// symbol `name`.
bool LinksTo(const CDorvoObj& object, const CString& name, int depth) {
  if (object.IsLibraryInstance() && object.GetLibraryLinkName() == name) return true;
  if (depth > 256) return false;
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (const CDorvoObj* child = children.GetNext(pos); child && child != &object && LinksTo(*child, name, depth + 1))
      return true;
  return false;
}

}  // namespace

CDoublePoint CDocObj::PastePoint(CSymbolObj& timeline, const CDoublePoint* at) {
  if (at) return timeline.GetReferencePoint2(*at);
  // A timeline's reference point is the middle of the stage, in its own
  // coordinates; any other object's is its origin.
  if (CDoublePoint p; timeline.IsTimelineObj() && !GetDefaultInsertionPoint(p))
    return timeline.GetReferencePoint2(CDoublePoint(m_stageWidth * 10, m_stageHeight * 10));
  return timeline.GetReferencePoint();
}

bool CDocObj::PasteTransfer(const std::vector<BYTE>& bytes, int mode, CString* error, CSymbolObj* timeline,
                            bool ask, const CDoublePoint* at) {
  // Data from a newer build is refused with a word once in each paste.
  ResetNewerPasteWarning();
  auto fail = [&](const char16_t* why) {
    if (error) *error = CString(why);
    return false;
  };
  const char16_t* const kDamaged = u"The clipboard holds no movie objects that can be pasted.";
  if (!timeline) return fail(u"There is no scene to paste into.");
  if (timeline->IsReadonlyChildren()) return fail(u"The objects of this timeline cannot be changed.");
  // The frontmost selected object, which the copies go in front of.
  CDorvoObj* anchor = nullptr;
  if (mode & kPasteAboveSelection) {
    const CDorvoObjList& children = timeline->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos && !anchor;)
      if (CDorvoObj* child = children.GetNext(pos); child && timeline->IsChildObjectSelected(child)) anchor = child;
  }
  const bool sameMovie = IsTransferFrom(*this, bytes);
  BeginPasteConflicts(sameMovie);
  TPastedObjects<CSymbolObj> pasted;
  if (const char16_t* why = ReadTransfer(*this, bytes, kClipboardMark, RUNTIME_CLASS(CSymbolObj), pasted))
    return fail(*why ? why : kDamaged);
  // Texts that mark their variables the way older movies did get the
  // variables this movie's version reads (a text may take over its own name
  // as variable, and be renamed: before the names are made unique).
  const bool swf5 = GetSwfVersion() >= 5;
  for (CSymbolObj* o : pasted.objects)
    if (!CDorvoObj::ConvertTextVariableOf(*o, swf5)) o->ConvertTextVariables(swf5);
  // Two children of one name could not be told apart by scripts.
  {
    std::unordered_set<CString> taken = NamesInTimeline(*timeline);
    CSymbolObj::SCopyRenames copies;
    for (CSymbolObj* o : pasted.objects) {
      const CString name = UniquePasteName(o->GetName(), taken);
      if (name != o->GetName()) o->SetName(name);
    }
  }
  // What cannot stand in the target stays out: an instance of the library
  // symbol being edited would show itself inside itself without end, and a
  // sound or video plays only in a scene or a movie clip.
  {
    CString editedName;
    for (CDorvoObj* o = timeline; o; o = o->GetParentObj())
      if (o->IsSymbolEditor()) {
        if (CDorvoObj* edited = GetEditedSymbol()) editedName = edited->GetName();
        break;
      }
    const bool mediaHost = timeline->IsSceneObj() || timeline->IsSpriteObj();
    bool inButton = false;
    for (CDorvoObj* o = timeline; o && !inButton; o = o->GetParentObj()) inButton = o->IsButtonState() || o->IsButtonObj();
    bool ownMaster = false, media = false, button = false;
    for (CSymbolObj*& o : pasted.objects) {
      // A button inside a button cannot be pressed: what its up state shows
      // comes as a group in its place.
      if (auto* pressed = inButton ? DYNAMIC_DOWNCAST(CButtonObj, o) : nullptr) {
        button = true;
        auto* group = new CSymbolObj(timeline);
        group->SetName(pressed->GetName());
        CMatrix3 placement;
        pressed->GetMatrix(placement);
        if (CSymbolObj* up = pressed->GetUpState()) {
          CMatrix3 state;
          up->GetMatrix(state);
          placement = state.Multiply(placement);
          while (up->HasChildren()) {
            CDorvoObj* child = up->GetChildren().GetHead();
            up->RemoveChild(child);
            group->AddChildTail(child);
            child->SetParent(group);
          }
        }
        group->SetMatrix(placement);
        TPastedObjects<CSymbolObj>::Discard(o);
        o = group;
      }
      bool refuse = false;
      if (!editedName.IsEmpty()) refuse = LinksTo(*o, editedName, 0);
      ownMaster = ownMaster || refuse;
      if (!refuse && !mediaHost && o->IsMediaStreamObj()) refuse = media = true;
      if (!refuse) continue;
      TPastedObjects<CSymbolObj>::Discard(o);
      o = nullptr;
    }
    std::erase(pasted.objects, nullptr);
    if (button)
      AfxMessageBox(CString(u"Can't paste a button inside a button. Only the Up-State group is pasted."),
                    MB_OK | MB_ICONEXCLAMATION);
    if (ownMaster) AfxMessageBox(CString(u"Cannot paste a Library Symbol within it's own master"), MB_OK | MB_ICONEXCLAMATION);
    if (media)
      AfxMessageBox(FormatString(CString(u"You can't add a media stream to this %1 object"), timeline->GetTypeDisplayName()),
                    MB_OK | MB_ICONEXCLAMATION);
    if (pasted.objects.empty()) return fail(u"");
  }
  bool hasEffects = false, hasScript = false, includeEffects = true, includeScript = true;
  NoteEffectsAndScript(pasted.objects, hasEffects, hasScript);
  if (ask && (mode & kPasteAsk)) AskPasteOptions(hasEffects, hasScript, includeEffects, includeScript);
  for (CSymbolObj* o : pasted.objects) {
    if (!includeEffects && o->HasEffectsList()) o->DeleteAllEffects();
    if (!includeScript && !o->GetRawScriptText().IsEmpty()) o->SetScriptText(CString(), false);
  }

  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste into ") + timeline->GetNameOrTypeName());
  SLinkPlan plan;
  AdoptLinkedMasters(*this, pasted.masters, sameMovie, plan);
  for (CDorvoObj* m : plan.adopted) RelinkTree(m, 0, &plan);
  for (CSymbolObj* m : plan.copyOnly) RelinkTree(m, 0, &plan);
  // Centred or at a point: the block's middle (a single symbol pasted at a
  // point: its reference point) goes on the timeline's reference point, or
  // on the point.
  const bool move = at || (mode & (kPasteCentre | kPasteAtPoint)) != 0;
  const CDoublePoint target = PastePoint(*timeline, at);
  CDoublePoint centre;
  if (move) {
    CDoubleRect all;
    bool first = true;
    for (CSymbolObj* o : pasted.objects) {
      CDoubleRect b;
      o->GetBoundsInParent(b, nullptr, true);
      if (first) all = b;
      else all.UnionWith(b);
      first = false;
    }
    centre = all.CenterPoint();
  }
  timeline->ClearSelection();
  std::vector<CSymbolObj*> placed;
  if (POSITION anchorPos = anchor ? timeline->FindChild(anchor) : nullptr) {
    // In front of the selected object, keeping the copies' stacking order.
    for (CSymbolObj*& o : pasted.objects) {
      timeline->InsertChildBefore(anchorPos, o);
      placed.push_back(o);
      o = nullptr;
    }
  } else {
    // In front of everything, keeping the copies' stacking order.
    for (auto it = pasted.objects.rbegin(); it != pasted.objects.rend(); ++it) {
      timeline->AddChildHead(*it);
      (*it)->SetParent(timeline);
      placed.push_back(*it);
      *it = nullptr;
    }
    std::reverse(placed.begin(), placed.end());
  }
  if (move) {
    if ((mode & kPasteAtPoint) && placed.size() == 1) {
      CMatrix3 m;
      placed.front()->GetMatrix(m);
      centre = m.TransformPoint(placed.front()->GetCurrentReferencePointPos(-2));
    }
    const CDoublePoint shift = target - centre;
    if (!shift.IsZero())
      for (CSymbolObj* o : placed) o->OffsetWithEffects(shift);
  }
  for (CSymbolObj* o : placed) RelinkTree(o, 0, &plan);
  DropCopyOnlyMasters(*this, plan);
  DropMouseEventsInButtonState(*timeline, placed);
  // The copies are selected in their stacking order, which is the order of
  // `placed`: one walk down the children finds them all.
  {
    const std::unordered_set<CDorvoObj*> copies(placed.begin(), placed.end());
    const CDorvoObjList& children = timeline->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos))
      if (copies.count(children.GetAt(pos))) timeline->AddToSelection(pos, true);
  }
  timeline->InvalidateBoundsCache();
  return true;
}

bool CDocObj::CopySelectionToClipboard() {
  std::vector<std::pair<CString, std::vector<BYTE>>> formats;
  CString text;
  if (const std::vector<CSceneObj*> scenes = GetSelectedScenesToCopy(); GetSelectedObjects().empty() && !scenes.empty()) {
    // Scenes go as scenes; their names are the text.
    formats.emplace_back(CString(kSceneFormat), WriteTransfer(*this, kSceneMark, scenes));
    for (CSceneObj* scene : scenes) text += (text.IsEmpty() ? CString() : CString(u"\n")) + scene->GetName();
  } else {
    std::vector<BYTE> bytes = CopySelectionToBytes();
    if (bytes.empty()) return false;
    formats.emplace_back(CString(kObjectFormat), std::move(bytes));
    // Other programs get a picture of the selection.
    std::vector<BYTE> picture = RenderSelectionPicture(*this);
    if (!picture.empty()) formats.emplace_back(CString(kClipboardPng), std::move(picture));
    for (CSymbolObj* o : GetSelectedObjects()) AppendPlainText(o, text, 0);
  }
  if (!text.IsEmpty()) {
    const std::string utf8 = text.ToUtf8();
    formats.emplace_back(CString(kClipboardText), std::vector<BYTE>(utf8.begin(), utf8.end()));
  }
  return Services().SetClipboard(formats);
}

bool CDocObj::CutSelectionToClipboard() {
  const bool scenes = GetSelectedObjects().empty() && !GetSelectedScenesToCopy().empty();
  if (!CopySelectionToClipboard()) return false;
  CDocEditGroup group(this);
  if (scenes) return DeleteSelectedScenes(false);
  CSymbolObj* owner = GetSelectionOwner();
  RecordCommandState(CString(u"Cut within ") + owner->GetNameOrTypeName());
  return DeleteSelection();
}

CDocObj::PasteKind CDocObj::GetPasteKind() {
  auto offers = [](const char16_t* format) { return Services().HasClipboardFormat(CString(format)); };
  if (offers(u"Dorvo.Event")) return CanPasteEventsHere() ? kPasteScript : kPasteNothing;
  if (offers(u"Dorvo.Effect")) return CanPasteEffectsHere() ? kPasteEffect : kPasteNothing;
  if (offers(kSceneFormat)) return IsReadonlyChildren() ? kPasteNothing : kPasteScene;
  CSymbolObj* timeline = GetCommandTimeline();
  const bool intoTimeline = timeline && !timeline->IsReadonlyChildren();
  if (offers(kObjectFormat)) return intoTimeline ? kPasteObject : kPasteNothing;
  if (offers(kClipboardPng) || offers(kClipboardBmp)) return intoTimeline ? kPastePicture : kPasteNothing;
  if (offers(kClipboardText)) return intoTimeline ? kPasteText : kPasteNothing;
  return kPasteNothing;
}

bool CDocObj::IsPasteEnabled(UINT id) {
  const PasteKind kind = GetPasteKind();
  switch (id) {
    case doccmd::kPaste: return kind != kPasteNothing;
    case doccmd::kPasteEffect: return kind == kPasteEffect;
    case doccmd::kPasteScript:
    case doccmd::kPasteEventsAtFrame: return kind == kPasteScript;
    case kPasteHereCommand:
    case doccmd::kPasteCentered:
      return kind == kPasteObject || kind == kPasteScene || kind == kPastePicture || kind == kPasteText;
    case doccmd::kPasteInPlace: return kind == kPasteObject;
    default: return false;
  }
}

bool CDocObj::PasteFromClipboard(int mode, const CDoublePoint* at) {
  std::vector<BYTE> bytes;
  CString error;
  // The first format offered decides, the program's own before pictures
  // and pictures before text.
  if (Services().GetClipboard(CString(kSceneFormat), bytes)) {
    if (PasteScenesFromBytes(bytes, &error)) return true;
  } else if (Services().GetClipboard(CString(kObjectFormat), bytes)) {
    if (PasteTransfer(bytes, mode, &error, GetCommandTimeline(), true, at)) return true;
  } else if (Services().GetClipboard(CString(kClipboardPng), bytes) ||
             Services().GetClipboard(CString(kClipboardBmp), bytes)) {
    if (PastePictureBytes(bytes, &error, at)) return true;
  } else if (Services().GetClipboard(CString(kClipboardText), bytes)) {
    return PasteTextInto(bytes, mode, at);
  } else {
    error = CString(u"The clipboard holds nothing that can be pasted into a movie.");
  }
  if (error.IsEmpty()) return false;
  AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

std::vector<CString> CDocObj::GetPasteSpecialFormats() {
  std::vector<CString> out;
  for (const char16_t* f : {kSceneFormat, kObjectFormat, kClipboardPng, kClipboardBmp, kClipboardText})
    if (Services().HasClipboardFormat(CString(f))) out.emplace_back(f);
  return out;
}

bool CDocObj::PasteSpecial(const CString& format) {
  std::vector<BYTE> bytes;
  CString error;
  if (format == kSceneFormat) {
    if (!Services().GetClipboard(format, bytes)) return false;
    if (PasteScenesFromBytes(bytes, &error)) return true;
    if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  CSymbolObj* timeline = GetCommandTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  if (!Services().GetClipboard(format, bytes)) return false;
  if (format == kClipboardPng || format == kClipboardBmp) {
    if (PastePictureBytes(bytes, &error)) return true;
    if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (format == kObjectFormat) {
    CString error;
    if (PasteFromBytes(bytes, kPastePlain, &error)) return true;
    if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (format != kClipboardText) return false;
  return PasteTextInto(bytes, kPastePlain, nullptr);
}

bool CDocObj::PasteTextInto(const std::vector<BYTE>& bytes, int mode, const CDoublePoint* at) {
  CSymbolObj* timeline = GetCommandTimeline();
  if (!timeline || timeline->IsReadonlyChildren() || bytes.empty()) return false;
  CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  text.Remove(u'\r');
  if (text.IsEmpty()) return false;
  CDorvoObj* anchor = nullptr;
  if (mode & kPasteAboveSelection) {
    const CDorvoObjList& children = timeline->GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos && !anchor;)
      if (CDorvoObj* child = children.GetNext(pos); child && timeline->IsChildObjectSelected(child)) anchor = child;
  }
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste text into ") + timeline->GetNameOrTypeName());
  // The new text looks like the one the user typed last, as the text
  // tool's are.
  auto* object = new CTextObj(u"", timeline);
  if (auto* templ = dynamic_cast<CTextObj*>(GetTextTemplate())) {
    templ->SyncRightMarginWithOwner();
    object->CopyContentFrom(*templ);
  }
  object->SetText(text);
  object->RelayoutNow();
  object->SetPlacementTranslation(PastePoint(*timeline, at));
  timeline->ClearSelection();
  POSITION pos = anchor ? timeline->InsertChildBefore(timeline->FindChild(anchor), object) : timeline->AddChildHead(object);
  object->SetParent(timeline);
  timeline->SelectChildAt(pos);
  timeline->InvalidateBoundsCache();
  return true;
}

// ---------------------------------------------------------------------------
// The library's clipboard

namespace {

constexpr char kLibraryMark[8] = {'K', 'o', 'v', 'r', 'i', 'n', 'L', 'b'};
const char16_t kContentFormat[] = u"Dorvo.Content";

// What can stand in the library: symbols (not scenes) and content items.
bool IsLibraryKind(const CDorvoObj* o) { return o && (o->IsContentObj() || (o->IsSymbolObj() && !o->IsSceneObj())); }

// Cuts what uses the library item loose from it, each user keeping a copy
// of its own; false when the item's users cannot be cut loose (images and
// media in use).
bool FreeLibraryItemUsers(CDocObj& root, CDorvoObj& item, bool apply) {
  auto freeShared = [&](const auto& h, auto uses, auto replace) {
    if (apply && !h.IsNull() && (root.*uses)(h)) (root.*replace)(h, false);
    return true;
  };
  if (auto* colour = DYNAMIC_DOWNCAST(CSolidColorObj, &item))
    return freeShared(colour->GetSolidColor(), &CDocObj::UsesSolidColor, &CDocObj::ReplaceSolidColor);
  if (auto* stroke = DYNAMIC_DOWNCAST(CStrokeStyleObj, &item))
    return freeShared(stroke->GetStrokeStyle(), &CDocObj::UsesStrokeStyle, &CDocObj::ReplaceStrokeStyle);
  if (auto* gradient = DYNAMIC_DOWNCAST(CGradientObj, &item))
    return freeShared(gradient->GetGradient(), &CDocObj::UsesGradient, &CDocObj::ReplaceGradient);
  if (auto* font = DYNAMIC_DOWNCAST(CLibFontObj, &item))
    return freeShared(font->GetFontStyle(), &CDocObj::UsesFontStyleCore, &CDocObj::ReplaceFontStyleCore);
  if (auto* image = DYNAMIC_DOWNCAST(CImageObj, &item)) {
    const auto h = image->GetBits();
    return h.IsNull() || !root.UsesBitsJPEG(h);
  }
  if (auto* medium = DYNAMIC_DOWNCAST(CMediaContentObj, &item))
    return freeShared(medium->GetMediaCore(), &CDocObj::UsesMediaCore, &CDocObj::ReplaceMediaCore);
  if (item.IsMediaStreamObj()) return !root.IsLinkedTo(&item);
  if (!item.IsSymbolObj()) return false;
  if (apply) root.UnlinkInstancesOf(item);
  return true;
}

}  // namespace

std::vector<CDorvoObj*> CDocObj::GetSelectedLibraryItems() {
  std::vector<CDorvoObj*> out;
  if (!m_pLibrary || !m_pLibrary->HasSelection()) return out;
  const CDorvoObjList& items = m_pLibrary->GetChildren();
  for (POSITION pos = items.GetHeadPosition(); pos;) {
    CDorvoObj* item = items.GetNext(pos);
    if (m_pLibrary->IsChildObjectSelected(item) && IsLibraryKind(item)) out.push_back(item);
  }
  return out;
}

void CDocObj::SelectLibraryItems(const std::vector<CDorvoObj*>& items) {
  if (!m_pLibrary) return;
  m_pLibrary->ClearSelectionQuiet();
  for (CDorvoObj* item : items)
    if (POSITION pos = m_pLibrary->FindChild(item)) m_pLibrary->AddToSelection(pos, false);
}

std::vector<BYTE> CDocObj::CopyLibraryItemsToBytes(const std::vector<CDorvoObj*>& items) {
  return WriteTransfer(*this, kLibraryMark, items);
}

bool CDocObj::PasteLibraryItemsFromBytes(const std::vector<BYTE>& bytes, CString* error) {
  // Data from a newer build is refused with a word once in each paste.
  ResetNewerPasteWarning();
  const char16_t* const kDamaged = u"The clipboard holds no library content that can be pasted.";
  const bool sameMovie = IsTransferFrom(*this, bytes);
  BeginPasteConflicts(sameMovie);
  TPastedObjects<CDorvoObj> pasted;
  const char16_t* why = ReadTransfer(*this, bytes, kLibraryMark, RUNTIME_CLASS(CDorvoObj), pasted);
  if (!why && !std::all_of(pasted.objects.begin(), pasted.objects.end(), IsLibraryKind)) why = u"";
  if (why) {
    if (error) *error = CString(*why ? why : kDamaged);
    return false;
  }
  // The names first, so that a cancel leaves the movie as it was: a name
  // the library holds asks for another.
  std::vector<CString> names;
  for (CDorvoObj* item : pasted.objects) {
    CPasteToLibraryQuestion question(*this);
    question.reserved = names;
    question.objectWording = item->IsSymbolObj();
    if (question.MakeUniqueName(item->GetName(), item->GetRuntimeClass()) && !AskPasteToLibrary(question)) {
      if (error) error->Empty();
      return false;
    }
    names.push_back(question.nameText);
  }
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste to library"));
  SLinkPlan plan;
  AdoptLinkedMasters(*this, pasted.masters, sameMovie, plan);
  std::vector<CDorvoObj*> added;
  for (size_t i = 0; i < pasted.objects.size(); ++i) {
    CDorvoObj*& item = pasted.objects[i];
    item->SetName(names[i]);
    added.push_back(AddSymbolToLibrary(item, 0));
    item = nullptr;
  }
  for (CDorvoObj* m : plan.adopted) RelinkTree(m, 0, &plan);
  for (CSymbolObj* m : plan.copyOnly) RelinkTree(m, 0, &plan);
  for (CDorvoObj* item : added) RelinkTree(item, 0, &plan);
  DropCopyOnlyMasters(*this, plan);
  SelectLibraryItems(added);
  SetModifiedUp();
  return true;
}

CString CDocObj::ProposeLibraryCopyName(const CString& name) {
  CContentList* library = EnsureLibrary();
  if (!library->FindChildByName(name, nullptr)) return name;
  CString proposal = FormatString(CString(u"%1_Copy"), name);
  for (int i = 2; library->FindChildByName(proposal, nullptr); ++i)
    proposal = FormatString(CString(u"%1_Copy_%2!d!"), name, i);
  return proposal;
}

CDorvoObj* CDocObj::DuplicateLibraryItem(CDorvoObj* item, const CString& name) {
  if (!item || name.IsEmpty() || item->GetParentObj() != m_pLibrary) return nullptr;
  // The copy travels as the library's clipboard data does, with the
  // library symbols it links to (this library has them already).
  const std::vector<BYTE> bytes = CopyLibraryItemsToBytes({item});
  TPastedObjects<CDorvoObj> pasted;
  if (ReadTransfer(*this, bytes, kLibraryMark, RUNTIME_CLASS(CDorvoObj), pasted) || pasted.objects.size() != 1 ||
      !IsLibraryKind(pasted.objects.front()))
    return nullptr;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Add ") + name + CString(u" to library"));
  SLinkPlan plan;
  AdoptLinkedMasters(*this, pasted.masters, true, plan);
  CDorvoObj* copy = pasted.objects.front();
  pasted.objects.front() = nullptr;
  copy->SetName(name);
  CDorvoObj* added = AddSymbolToLibrary(copy, 0);
  RelinkTree(added, 0);
  SelectLibraryItems({added});
  SetModifiedUp();
  return added;
}

std::vector<CDorvoObj*> CDocObj::CopyObjectsFrom(CDocObj& from, const std::vector<CDorvoObj*>& objects) {
  const std::vector<BYTE> bytes = WriteTransfer(from, kLibraryMark, objects);
  // Nothing will paste these bytes: the clipboard's origin is not theirs.
  ForgetTransferOrigin(&from);
  TPastedObjects<CDorvoObj> pasted;
  if (bytes.empty() || ReadTransfer(*this, bytes, kLibraryMark, RUNTIME_CLASS(CDorvoObj), pasted) ||
      pasted.objects.size() != objects.size())
    return {};
  return std::exchange(pasted.objects, {});
}

void CDocObj::RelinkLibraryLinksBelow(CDorvoObj* object, const std::map<CString, CString>& renamed) {
  SLinkPlan plan;
  plan.renamed = renamed;
  RelinkTree(object, 0, &plan);
}

bool CDocObj::CanCopyLibrarySelection() { return !GetSelectedLibraryItems().empty(); }

bool CDocObj::CopyLibrarySelectionToClipboard() {
  std::vector<BYTE> bytes = CopyLibraryItemsToBytes(GetSelectedLibraryItems());
  if (bytes.empty()) return false;
  std::vector<std::pair<CString, std::vector<BYTE>>> formats;
  formats.emplace_back(CString(kContentFormat), std::move(bytes));
  return Services().SetClipboard(formats);
}

bool CDocObj::CanCutLibrarySelection() {
  const std::vector<CDorvoObj*> items = GetSelectedLibraryItems();
  return !items.empty() &&
         std::all_of(items.begin(), items.end(), [&](CDorvoObj* item) { return FreeLibraryItemUsers(*this, *item, false); });
}

bool CDocObj::CutLibrarySelectionToClipboard() {
  if (!CanCutLibrarySelection() || !CopyLibrarySelectionToClipboard()) return false;
  const std::vector<CDorvoObj*> items = GetSelectedLibraryItems();
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Cut from library"));
  m_pLibrary->ClearSelectionQuiet();
  for (CDorvoObj* item : items) {
    FreeLibraryItemUsers(*this, *item, true);
    if (POSITION pos = m_pLibrary->FindChild(item)) m_pLibrary->DeleteChildAt(pos);
  }
  SetModifiedUp();
  return true;
}

bool CDocObj::CanPasteLibraryItems() { return Services().HasClipboardFormat(CString(kContentFormat)); }

bool CDocObj::PasteLibraryItemsFromClipboard() {
  std::vector<BYTE> bytes;
  CString error(u"The clipboard holds no library content that can be pasted.");
  if (Services().GetClipboard(CString(kContentFormat), bytes) && PasteLibraryItemsFromBytes(bytes, &error)) return true;
  // A paste the user cancelled has nothing to report.
  if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// ---------------------------------------------------------------------------
// Find and replace

CDorvoObj* SFindHit::Object() const {
  CDorvoObj* object = objectId ? FindObjectById(objectId) : nullptr;
  if (!object || object->IsPendingDeletion() || object->IsMarkedOrBeingDeleted()) return nullptr;
  return object;
}

namespace {

// The order of the kinds of place within one object.
int PlaceRank(int kind) { return kind == SFindHit::kText ? 2 : kind == SFindHit::kScript ? 1 : 0; }

// Marks where `position` stands among `hits` (in search order, `index` the
// rank of each hit's object in that order, `positionIndex` the position's):
// the hit there becomes kHitAtPosition, else a marker goes in before the
// first hit after it.
void MarkPosition(std::vector<SFindHit>& hits, const std::vector<size_t>& index, const SFindHit& position,
                  size_t positionIndex) {
  const int rank = PlaceRank(position.kind);
  size_t insertAt = hits.size();
  for (size_t i = 0; i < hits.size(); ++i) {
    const SFindHit& h = hits[i];
    if (h.objectId == position.objectId && PlaceRank(h.kind) == rank && h.start == position.start && h.end == position.end) {
      hits[i].state = SFindHit::kHitAtPosition;
      return;
    }
    const auto key = std::make_tuple(index[i], PlaceRank(h.kind), h.start);
    if (key > std::make_tuple(positionIndex, rank, position.start)) {
      insertAt = i;
      break;
    }
  }
  SFindHit marker = position;
  marker.state = SFindHit::kPositionMarker;
  hits.insert(hits.begin() + std::ptrdiff_t(insertAt), marker);
}

}  // namespace

bool CDocObj::GetSearchPosition(SFindHit& position) {
  CSymbolObj* current = CurrentScriptSymbol();
  position = SFindHit();
  // Showing a script's place selects it there; showing any other place
  // leaves the script without a selection (or, once the script panel shows
  // the object, with its caret at the start: no later place either).
  auto stillShown = [&](const CSymbolObj& s) {
    const int a = s.GetScriptSelStart(), b = s.GetScriptSelEnd();
    if (m_lastFind.kind == SFindHit::kScript) return a == m_lastFind.start && b == m_lastFind.end;
    return a < 0 || (a == 0 && b == 0);
  };
  // The place the last find showed, while the user has chosen nothing
  // else since: its object still selected (a library item in the library),
  // the stage's selection as the find left it.
  const ULONGLONG currentId = current ? current->GetRuntimeSerial() : 0;
  if (CSymbolObj* shown = FindHitObject(m_lastFind); shown && m_lastFindStage == currentId && stillShown(*shown)) {
    bool selected = false;
    if (m_lastFind.kind == SFindHit::kLibraryName) {
      const std::vector<CDorvoObj*> items = GetSelectedLibraryItems();
      selected = std::find(items.begin(), items.end(), shown) != items.end();
    } else {
      CDorvoObj* parent = shown->GetParentObj();
      selected = parent && parent->IsChildObjectSelected(shown);
    }
    if (selected) {
      position = m_lastFind;
      position.state = SFindHit::kHit;
      return true;
    }
  }
  if (!current) return false;
  position = SFindHit(current);
  const int length = current->GetRawScriptText().GetLength();
  const int a = current->GetScriptSelStart(), b = current->GetScriptSelEnd();
  if (m_lastFind.Names(current) && stillShown(*current)) {
    position.kind = m_lastFind.kind;
    position.start = m_lastFind.start;
    position.end = m_lastFind.end;
  } else if (a >= 0 && b >= a && b <= length) {
    // The script's selection or caret.
    position.kind = SFindHit::kScript;
    position.start = a;
    position.end = b;
  }
  return true;
}

std::vector<SFindHit> CDocObj::FindInMovie(const CString& text, unsigned flags, bool markPosition) {
  std::vector<SFindHit> hits;
  if (text.IsEmpty()) return hits;
  SFindHit position;
  const bool marking = markPosition && GetSearchPosition(position);
  if (flags & kFindCurrentScript) {
    // The script scopes: the current object's script only, and within it
    // the kept range for "selected script".
    CSymbolObj* s = CurrentScriptSymbol();
    if (!s || s->IsConcealScript() || s->IsLibraryInstance()) return hits;
    const CString script = s->GetRawScriptText();
    int lo = 0, hi = script.GetLength();
    if ((flags & kFindInScriptSelection) && !ScriptSearchRange(s, lo, hi)) return hits;
    for (const auto& [a, b] : Occurrences(script, text, flags))
      if (a >= lo && b <= hi) hits.push_back({s, SFindHit::kScript, a, b});
    if (marking && position.Names(s)) MarkPosition(hits, std::vector<size_t>(hits.size(), 0), position, 0);
    return hits;
  }
  if (!(flags & kFindEverything)) flags |= kFindEverything;
  std::vector<CSymbolObj*> symbols;
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) CollectSymbols(scenes.GetNext(pos), symbols, 0);
  const size_t sceneSymbols = symbols.size();
  if (m_pLibrary && (flags & (kFindLibrary | kFindScripts | kFindTexts))) {
    const CDorvoObjList& items = m_pLibrary->GetChildren();
    for (POSITION pos = items.GetHeadPosition(); pos;) CollectSymbols(items.GetNext(pos), symbols, 0);
  }
  std::vector<size_t> index;
  size_t positionIndex = symbols.size();
  for (size_t i = 0; i < symbols.size(); ++i) {
    CSymbolObj* s = symbols[i];
    if (marking && position.Names(s) && positionIndex == symbols.size()) positionIndex = i;
    const bool libraryItem = i >= sceneSymbols && s->GetParentObj() == m_pLibrary;
    const unsigned nameBit = libraryItem ? kFindLibrary : kFindNames;
    if ((flags & nameBit) && !Occurrences(s->GetName(), text, flags).empty())
      hits.push_back({s, libraryItem ? SFindHit::kLibraryName : SFindHit::kName, -1, -1});
    if ((flags & kFindScripts) && !s->IsConcealScript() && !s->IsLibraryInstance()) {
      for (const auto& [a, b] : Occurrences(s->GetRawScriptText(), text, flags)) hits.push_back({s, SFindHit::kScript, a, b});
    }
    if (auto* t = DYNAMIC_DOWNCAST(CTextObj, s); t && (flags & kFindTexts)) {
      for (const auto& [a, b] : Occurrences(t->GetDisplayText(), text, flags)) hits.push_back({s, SFindHit::kText, a, b});
    }
    index.resize(hits.size(), i);
  }
  if (marking && positionIndex < symbols.size()) MarkPosition(hits, index, position, positionIndex);
  return hits;
}

int CDocObj::ReplaceAllInMovie(const CString& text, const CString& replacement, unsigned flags) {
  const std::vector<SFindHit> hits = FindInMovie(text, flags);
  if (hits.empty()) return 0;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Find/replace all"));
  int count = 0;
  std::vector<ULONGLONG> done[4];
  for (const SFindHit& hit : hits) {
    auto& seen = done[hit.kind];
    if (std::find(seen.begin(), seen.end(), hit.objectId) != seen.end()) continue;
    seen.push_back(hit.objectId);
    CSymbolObj* s = FindHitObject(hit);
    if (!s) continue;
    // Only the places found go: a search kept to one script or to part of
    // one leaves the rest as it was.
    std::vector<std::pair<int, int>> places;
    for (const SFindHit& h : hits)
      if (h.objectId == hit.objectId && h.kind == hit.kind) places.emplace_back(h.start, h.end);
    switch (hit.kind) {
      case SFindHit::kName:
      case SFindHit::kLibraryName: {
        const auto inName = Occurrences(s->GetName(), text, flags);
        s->SetName(ReplaceOccurrences(s->GetName(), inName, replacement));
        count += int(inName.size());
        break;
      }
      case SFindHit::kScript: {
        if (s->IsReadonlyScript()) break;
        const CString script = s->GetRawScriptText();
        s->SetScriptText(ReplaceOccurrences(script, places, replacement), false);
        count += int(places.size());
        // A kept range grows or shrinks with what was replaced inside it.
        if (hit.objectId == m_searchRangeObject)
          for (const auto& [a, b] : places)
            if (b <= m_searchRangeEnd) m_searchRangeEnd += replacement.GetLength() - (b - a);
        break;
      }
      case SFindHit::kText: {
        auto* t = static_cast<CTextObj*>(s);
        if (t->IsReadonlyProperties()) break;
        const CString shown = t->GetDisplayText();
        if (t->textFromParent) {
          t->SetText(ReplaceOccurrences(shown, places, replacement));
        } else {
          // Each place in turn from the end, so that the styles of the
          // rest of the text stay where they were.
          for (auto it = places.rbegin(); it != places.rend(); ++it) t->ReplaceRange(it->first, it->second, replacement);
        }
        count += int(places.size());
        break;
      }
    }
  }
  if (count == 0 && group.HasRecorded()) UndoLastState();
  return count;
}

CSymbolObj* CDocObj::CurrentScriptSymbol() {
  CSymbolObj* current = GetCurrentTimelineSelection();
  return current ? current : GetCurrentTimeline();
}

bool CDocObj::ScriptSearchRange(const CSymbolObj* symbol, int& start, int& end) const {
  if (!symbol) return false;
  const int length = symbol->GetRawScriptText().GetLength();
  int a = symbol->GetScriptSelStart(), b = symbol->GetScriptSelEnd();
  if (m_searchRangeObject && symbol->GetRuntimeSerial() == m_searchRangeObject) {
    a = m_searchRangeStart;
    b = m_searchRangeEnd;
  }
  a = std::clamp(a, 0, length);
  b = std::clamp(b, a, length);
  if (b <= a) return false;
  start = a;
  end = b;
  return true;
}

bool CDocObj::SelectionHoldsText(const CString& text, unsigned flags) {
  SFindHit hit;
  return SelectionHit(text, flags, hit);
}

bool CDocObj::SelectionHit(const CString& text, unsigned flags, SFindHit& hit) {
  if (text.IsEmpty()) return false;
  auto holdsAt = [&](const CString& in, int a, int b) {
    for (const auto& o : Occurrences(in, text, flags))
      if (o.first == a && o.second == b) return true;
    return false;
  };
  CSymbolObj* s = CurrentScriptSymbol();
  if (s && s->IsPendingDeletion()) s = nullptr;
  const CString script = s ? s->GetRawScriptText() : CString();
  const int a = s ? s->GetScriptSelStart() : -1, b = s ? s->GetScriptSelEnd() : -1;
  // A part of the script the user selected is what a Replace changes, even
  // when the last find showed a name.
  const bool scriptSelected = a >= 0 && b > a && b <= script.GetLength();
  if (CSymbolObj* last = scriptSelected ? nullptr : FindHitObject(m_lastFind);
      last && (last == s || m_lastFind.kind == SFindHit::kLibraryName)) {
    switch (m_lastFind.kind) {
      case SFindHit::kName:
      case SFindHit::kLibraryName:
        if (!last->IsReadonlyProperties() && !Occurrences(last->GetName(), text, flags).empty()) {
          hit = {last, m_lastFind.kind, -1, -1};
          return true;
        }
        break;
      case SFindHit::kText:
        if (auto* t = DYNAMIC_DOWNCAST(CTextObj, last); t && !t->IsReadonlyProperties() &&
                                                        holdsAt(t->GetDisplayText(), m_lastFind.start, m_lastFind.end)) {
          hit = {last, SFindHit::kText, m_lastFind.start, m_lastFind.end};
          return true;
        }
        break;
      case SFindHit::kScript: break;  // the script selection below
    }
  }
  if (!s) return false;
  if (scriptSelected) {
    if (s->IsConcealScript() || s->IsReadonlyScript() || !holdsAt(script, a, b)) return false;
    hit = {s, SFindHit::kScript, a, b};
    return true;
  }
  if (s->IsReadonlyProperties() || Occurrences(s->GetName(), text, flags).empty()) return false;
  hit = {s, SFindHit::kName, -1, -1};
  return true;
}

bool CDocObj::ReplaceInSelection(const CString& text, const CString& replacement, unsigned flags) {
  SFindHit hit;
  return SelectionHit(text, flags, hit) && ReplaceHit(hit, text, replacement, flags);
}

CSymbolObj* CDocObj::FindHitObject(const SFindHit& hit) const {
  auto* object = DYNAMIC_DOWNCAST(CSymbolObj, hit.Object());
  if (!object) return nullptr;
  // A place of this movie: an object of another one, or one taken out of
  // the tree, is no place here.
  for (const CDorvoObj* p = object; p; p = p->GetParentObj())
    if (p == this) return object;
  return nullptr;
}

CSymbolObj* CDocObj::SearchRangeSymbol() const {
  if (!m_searchRangeObject) return nullptr;
  SFindHit named;
  named.objectId = m_searchRangeObject;
  return FindHitObject(named);
}

void CDocObj::BeginSearch(unsigned flags) {
  if (!(flags & kFindInScriptSelection)) {
    m_searchRangeObject = 0;
    m_searchRangeStart = m_searchRangeEnd = -1;
    return;
  }
  CSymbolObj* s = CurrentScriptSymbol();
  const int a = s ? s->GetScriptSelStart() : -1, b = s ? s->GetScriptSelEnd() : -1;
  if (s && s == SearchRangeSymbol() && m_searchRangeEnd > m_searchRangeStart) {
    // The range goes on unless the user selected another part meanwhile:
    // a selection that is neither the range nor the hit shown last.
    const bool onHit = m_lastFind.Names(s) && m_lastFind.kind == SFindHit::kScript && a == m_lastFind.start &&
                       b == m_lastFind.end;
    const bool onRange = a == m_searchRangeStart && b == m_searchRangeEnd;
    if (b <= a || onHit || onRange) return;
  }
  m_searchRangeObject = 0;
  m_searchRangeStart = m_searchRangeEnd = -1;
  if (!s || a < 0 || b <= a) return;
  m_searchRangeObject = s->GetRuntimeSerial();
  m_searchRangeStart = a;
  m_searchRangeEnd = b;
  // The walk starts at the range's beginning: the selection collapses
  // there, and an older hit in this script no longer counts.
  if (m_lastFind.Names(s)) m_lastFind = SFindHit();
  s->SetScriptSelection(a, a);
}

void CDocObj::ForgetDeletedFindObjects() { ForgetIfDeleted(m_revealScript); }

void CDocObj::EndSearch() {
  if (!m_searchRangeObject) return;
  CSymbolObj* s = SearchRangeSymbol();
  if (!s) {
    // The script went with its object: nothing is kept for it.
    m_searchRangeObject = 0;
    m_searchRangeStart = m_searchRangeEnd = -1;
    return;
  }
  // What the action (or an undo since) left of the script: the range
  // stays inside it.
  const int length = s->GetRawScriptText().GetLength();
  m_searchRangeStart = std::clamp(m_searchRangeStart, 0, length);
  m_searchRangeEnd = std::clamp(m_searchRangeEnd, m_searchRangeStart, length);
}

void CDocObj::CloseSearch() {
  EndSearch();
  CSymbolObj* s = SearchRangeSymbol();
  m_searchRangeObject = 0;
  if (s) {
    s->SetScriptSelection(m_searchRangeStart, m_searchRangeEnd);
    UpdateAllViews();
  }
  m_searchRangeStart = m_searchRangeEnd = -1;
}

// ---------------------------------------------------------------------------
// Find Next and Previous

namespace {

// The texts of an object a find looks in, in search order.
struct SFindPlace {
  SFindHit::Kind kind;
  CString text;
};

std::vector<SFindPlace> PlacesOf(const CDocObj& root, CSymbolObj& s, bool libraryItem, unsigned flags) {
  std::vector<SFindPlace> out;
  if (flags & (libraryItem ? kFindLibrary : kFindNames))
    out.push_back({libraryItem ? SFindHit::kLibraryName : SFindHit::kName, s.GetName()});
  if ((flags & (kFindScripts | kFindScriptAgain)) && !s.IsConcealScript() && !s.IsLibraryInstance()) {
    CString script = s.GetRawScriptText();
    if (flags & kFindInScriptSelection) {
      // Only the range searched counts: the rest is blanked.
      int a = 0, b = 0;
      root.ScriptSearchRange(&s, a, b);
      for (int i = 0; i < script.GetLength(); ++i)
        if (i < a || i >= b) script.SetAt(i, u' ');
    }
    out.push_back({SFindHit::kScript, script});
  }
  if (auto* t = DYNAMIC_DOWNCAST(CTextObj, &s); t && (flags & kFindTexts)) out.push_back({SFindHit::kText, t->GetDisplayText()});
  return out;
}

// Whether `object` lies below a symbol whose children are concealed.
bool IsConcealedBelow(const CDorvoObj* object) {
  for (const CDorvoObj* p = object ? object->GetParentObj() : nullptr; p; p = p->GetParentObj())
    if (const auto* s = DYNAMIC_DOWNCAST(CSymbolObj, p); s && s->IsConcealChildren()) return true;
  return false;
}

}  // namespace

bool CDocObj::FindText(const CString& text, unsigned flags, SFindHit* found) {
  if (text.IsEmpty()) return false;
  if (!(flags & (kFindNames | kFindScripts | kFindScriptAgain | kFindTexts | kFindLibrary))) flags |= kFindEverything;
  if (flags & kFindFromStart) flags |= kFindForward;
  else if (flags & kFindFromEnd) flags &= ~unsigned(kFindForward);
  const bool forward = (flags & kFindForward) != 0;
  // The objects in tree order: the scenes' and then the library's.
  std::vector<CSymbolObj*> order;
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) CollectSymbols(scenes.GetNext(pos), order, 0);
  const size_t sceneObjects = order.size();
  if (m_pLibrary) {
    const CDorvoObjList& items = m_pLibrary->GetChildren();
    for (POSITION pos = items.GetHeadPosition(); pos;) CollectSymbols(items.GetNext(pos), order, 0);
  }
  std::erase_if(order, [](CSymbolObj* s) { return IsConcealedBelow(s); });
  if (flags & kFindCurrentScript) {
    // Only the selected object's script, wrapping within it.
    CSymbolObj* current = CurrentScriptSymbol();
    order.assign(1, current);
    flags = (flags & ~unsigned(kFindEverything | kFindFromStart | kFindFromEnd)) | kFindScripts;
    if (!current) return false;
  }
  if (order.empty()) return false;
  const size_t n = order.size();
  // Where the walk starts: the selected object, within its script at the
  // editor's selection.
  CSymbolObj* start = nullptr;
  if (!(flags & (kFindFromStart | kFindFromEnd))) {
    start = GetCurrentTimelineSelection();
    if (!start) start = GetCurrentTimeline();
  }
  size_t at = forward ? 0 : n - 1;
  bool haveStart = false;
  // The cursor within the starting object: the kind of place and the
  // offset in it; the last find's match, else the script editor's
  // selection, else the object's beginning (forwards) or end (backwards).
  int cursorKind = -1, cursorOffset = 0;
  if (start) {
    if (auto it = std::find(order.begin(), order.end(), start); it != order.end()) {
      at = size_t(it - order.begin());
      haveStart = true;
      const int a = start->GetScriptSelStart(), b = start->GetScriptSelEnd();
      const int length = start->GetRawScriptText().GetLength();
      if (m_lastFind.Names(start)) {
        cursorKind = m_lastFind.kind;
        const bool whole = m_lastFind.start < 0;  // a name: passed whole
        cursorOffset = forward ? (whole ? INT_MAX : m_lastFind.end) : (whole ? 0 : m_lastFind.start);
      } else if (a >= 0 && b >= a && b <= length) {
        cursorKind = SFindHit::kScript;
        cursorOffset = forward ? b : a;
      }
      if (flags & kFindScriptAgain) {
        cursorKind = SFindHit::kScript;
        cursorOffset = forward ? 0 : length;
      }
    }
  }
  // Kinds in their order within an object.
  auto rank = [](int kind) { return kind == SFindHit::kText ? 2 : kind == SFindHit::kScript ? 1 : 0; };
  auto search = [&](CSymbolObj* s, bool first, bool last, SFindHit& hit) {
    const size_t index = size_t(std::find(order.begin(), order.end(), s) - order.begin());
    std::vector<SFindPlace> places = PlacesOf(*this, *s, index >= sceneObjects, flags);
    if (!forward) std::reverse(places.begin(), places.end());
    for (const SFindPlace& place : places) {
      // The starting object is searched from the cursor on; coming back to
      // it, only up to the cursor.
      int lo = 0, hi = place.text.GetLength();
      if (cursorKind >= 0 && (first || last)) {
        const int r = rank(place.kind), c = rank(cursorKind);
        const bool after = forward ? r > c : r < c;
        const bool before = forward ? r < c : r > c;
        if (first && before) continue;
        if (last && after) continue;
        if (r == c) {
          const int len = place.text.GetLength();
          const int cursor = std::clamp(cursorOffset, 0, len + 1);
          if (first == forward) {
            lo = cursor;
          } else {
            hi = std::min(cursor, len);
          }
        }
      } else if (last) {
        // Back at a starting object searched whole: nothing more there.
        continue;
      }
      const auto occurrences = Occurrences(place.text, text, flags);
      const std::pair<int, int>* best = nullptr;
      for (const auto& o : occurrences) {
        if (o.first < lo || o.second > hi) continue;
        best = &o;
        if (forward) break;  // the first; backwards the last one
      }
      if (!best) continue;
      const bool name = place.kind == SFindHit::kName || place.kind == SFindHit::kLibraryName;
      hit = SFindHit(s, place.kind, name ? -1 : best->first, name ? -1 : best->second);
      return true;
    }
    return false;
  };
  SFindHit hit;
  bool ok = false;
  for (size_t step = 0; step <= n && !ok; ++step) {
    if (step == n && !haveStart) break;
    size_t i = 0;
    if (forward) {
      if (at + step >= n && (flags & kFindStopAtRoot)) break;
      i = (at + step) % n;
    } else {
      if (step > at && (flags & kFindStopAtRoot)) break;
      i = (at + n - step % n) % n;
    }
    ok = search(order[i], haveStart && step == 0, haveStart && step == n, hit);
  }
  if (!ok) return false;
  ShowFindHit(hit, flags);
  if (found) *found = hit;
  return true;
}

void CDocObj::ShowFindHit(const SFindHit& hit, unsigned flags) {
  CSymbolObj* object = FindHitObject(hit);
  if (!object) return;
  // The object becomes the selected one in its timeline, and each of its
  // ancestors in theirs.
  if (hit.kind == SFindHit::kLibraryName || object->GetParentObj() == m_pLibrary) {
    SelectLibraryItems({object});
  } else {
    std::vector<CDorvoObj*> chain;
    for (CDorvoObj* o = object; o && o != this; o = o->GetParentObj()) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      CDorvoObj* parent = (*it)->GetParentObj();
      if (parent) parent->SelectChildKeepInner(*it);
    }
  }
  if (!(flags & kFindSelectOnly)) {
    if (hit.kind == SFindHit::kScript) {
      object->SetScriptSelection(hit.start, hit.end);
      m_revealScript = object;
      m_revealStart = hit.start;
      m_revealEnd = hit.end;
    } else {
      object->SetScriptSelection(-1, -1);
    }
  }
  m_lastFind = hit;
  CSymbolObj* stage = CurrentScriptSymbol();
  m_lastFindStage = stage ? stage->GetRuntimeSerial() : 0;
  UpdateAllViews();
}

bool CDocObj::TakeScriptReveal(CSymbolObj*& symbol, int& start, int& end) {
  if (!m_revealScript) return false;
  symbol = m_revealScript;
  start = m_revealStart;
  end = m_revealEnd;
  m_revealScript = nullptr;
  return !symbol->IsPendingDeletion();
}

// The next search goes on after the replacement, not inside it: a
// replacement that holds the text found would otherwise be replaced again.
void CDocObj::FindGoesOnAfter(const SFindHit& hit, const CString& replacement) {
  if (m_lastFind.objectId != hit.objectId || m_lastFind.kind != hit.kind || m_lastFind.start != hit.start) return;
  m_lastFind.end = hit.start + replacement.GetLength();
}

bool CDocObj::ReplaceHit(const SFindHit& hit, const CString& text, const CString& replacement, unsigned flags) {
  CSymbolObj* s = FindHitObject(hit);
  if (!s || text.IsEmpty()) return false;
  // The place must still hold the text as found.
  auto standsAt = [&](const CString& in) {
    for (const auto& o : Occurrences(in, text, flags))
      if (o.first == hit.start && o.second == hit.end) return true;
    return false;
  };
  CDocEditGroup group(this);
  switch (hit.kind) {
    case SFindHit::kName:
    case SFindHit::kLibraryName: {
      const auto places = Occurrences(s->GetName(), text, flags);
      if (places.empty() || s->IsReadonlyProperties()) return false;
      RecordCommandState(CString(u"Find/replace rename ") + s->GetName());
      // A name holds the text once or more: its first occurrence goes.
      s->SetName(ReplaceOccurrences(s->GetName(), {places.front()}, replacement));
      return true;
    }
    case SFindHit::kScript: {
      const CString script = s->GetRawScriptText();
      if (s->IsReadonlyScript() || !standsAt(script)) return false;
      RecordCommandState(CString(u"Find/replace script ") + s->GetNameOrTypeName());
      s->SetScriptText(ReplaceOccurrences(script, {{hit.start, hit.end}}, replacement), false);
      s->SetScriptSelection(hit.start, hit.start + replacement.GetLength());
      if (hit.objectId == m_searchRangeObject && hit.end <= m_searchRangeEnd)
        m_searchRangeEnd += replacement.GetLength() - (hit.end - hit.start);
      FindGoesOnAfter(hit, replacement);
      return true;
    }
    case SFindHit::kText: {
      auto* t = static_cast<CTextObj*>(s);
      const CString shown = t->GetDisplayText();
      if (t->IsReadonlyProperties() || !standsAt(shown)) return false;
      RecordCommandState(CString(u"Find/replace ") + t->GetNameOrTypeName());
      // The replacement takes the style of the text it replaces; the rest
      // keeps its own.
      if (t->textFromParent) t->SetText(ReplaceOccurrences(shown, {{hit.start, hit.end}}, replacement));
      else t->ReplaceRange(hit.start, hit.end, replacement);
      FindGoesOnAfter(hit, replacement);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// The effects' clipboard

namespace {

constexpr char kEffectMark[8] = {'K', 'o', 'v', 'r', 'i', 'n', 'E', 'f'};
const char16_t kEffectFormat[] = u"Dorvo.Effect";

// The selected effects of a symbol, in list order.
std::vector<CEffectObj*> SelectedEffects(CSymbolObj& owner) {
  std::vector<CEffectObj*> out;
  const CEffectList& list = owner.GetEffectList();
  const CDorvoObjList& effects = list.GetChildren();
  for (POSITION pos = effects.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    auto* e = DYNAMIC_DOWNCAST(CEffectObj, effects.GetNext(pos));
    if (e && list.IsChildSelected(at)) out.push_back(e);
  }
  return out;
}

// The objects a paste of effects goes to.
std::vector<CSymbolObj*> EffectPasteTargets(CDocObj& root) {
  std::vector<CSymbolObj*> out;
  for (CSymbolObj* s : root.GetSelectedObjects())
    if (s->CanBeTarget() && !s->ArePropertiesReadonlyOrLinked()) out.push_back(s);
  return out;
}

// The current frame of the timeline an object stands in (0 when none).
int CurrentFrameOf(CSymbolObj& object) {
  CDorvoObj* parent = object.GetParentObj();
  auto* timeline = DYNAMIC_DOWNCAST(CSceneObj, parent ? parent->GetEnclosingTimeline() : nullptr);
  return timeline ? std::max(0, timeline->GetCurrentFrame()) : 0;
}

}  // namespace

CSymbolObj* CDocObj::GetEffectSelectionOwner() {
  for (CSymbolObj* s : GetSelectedObjects())
    if (s->GetEffectList().HasSelection()) return s;
  return nullptr;
}

bool CDocObj::CanCopyEffects() {
  CSymbolObj* owner = GetEffectSelectionOwner();
  return owner && !SelectedEffects(*owner).empty();
}

std::vector<BYTE> CDocObj::CopyEffectsToBytes() {
  CSymbolObj* owner = GetEffectSelectionOwner();
  if (!owner) return {};
  const std::vector<CEffectObj*> effects = SelectedEffects(*owner);
  return WriteTransfer(*this, kEffectMark, std::vector<CDorvoObj*>(effects.begin(), effects.end()));
}

bool CDocObj::CanPasteEffectsHere() { return !EffectPasteTargets(*this).empty(); }

bool CDocObj::PasteEffectsFromBytes(const std::vector<BYTE>& bytes, CString* error) {
  // Data from a newer build is refused with a word once in each paste.
  ResetNewerPasteWarning();
  auto fail = [&](const char16_t* why) {
    if (error) *error = CString(why);
    return false;
  };
  const char16_t* const kDamaged = u"The clipboard holds no effects that can be pasted.";
  const std::vector<CSymbolObj*> targets = EffectPasteTargets(*this);
  if (targets.empty()) return fail(u"Select the objects the effects are pasted into.");
  // Every object gets its own copy: the data is read once for each, and
  // all of it before anything changes.
  std::vector<std::unique_ptr<TPastedObjects<CEffectObj>>> copies;
  for (size_t i = 0; i < targets.size(); ++i) {
    copies.push_back(std::make_unique<TPastedObjects<CEffectObj>>());
    if (const char16_t* why = ReadTransfer(*this, bytes, kEffectMark, RUNTIME_CLASS(CEffectObj), *copies.back()))
      return fail(*why ? why : kDamaged);
  }
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste effect into ") +
                     (targets.size() == 1 ? targets.front()->GetNameOrTypeName() : (GetSelectionOwner() ? GetSelectionOwner()->GetNameOrTypeName() : CString())));
  for (size_t i = 0; i < targets.size(); ++i) {
    CSymbolObj* target = targets[i];
    std::vector<CEffectObj*>& effects = copies[i]->objects;
    int first = effects.front()->GetStartFrame();
    for (CEffectObj* e : effects) first = std::min(first, e->GetStartFrame());
    const int shift = CurrentFrameOf(*target) - first;
    for (CEffectObj* e : effects) e->SetStartFrame(e->GetStartFrame() + shift);
    target->Invalidate();
    target->AddEffects(effects);
    target->ResetFrameMatrixCache();
    target->Invalidate();
    target->SetModifiedUp();
  }
  return true;
}

bool CDocObj::CopyEffectsToClipboard() {
  std::vector<BYTE> bytes = CopyEffectsToBytes();
  if (bytes.empty()) return false;
  std::vector<std::pair<CString, std::vector<BYTE>>> formats;
  formats.emplace_back(CString(kEffectFormat), std::move(bytes));
  return Services().SetClipboard(formats);
}

bool CDocObj::CutEffectsToClipboard() {
  CSymbolObj* owner = GetEffectSelectionOwner();
  if (!owner || !CopyEffectsToClipboard()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Cut effect from ") + owner->GetNameOrTypeName());
  owner->Invalidate();
  owner->GetEffectList().DeleteSelectedChildren();
  owner->ResetFrameMatrixCache();
  owner->Invalidate();
  owner->SetModifiedUp();
  return true;
}

bool CDocObj::CanPasteEffects() { return Services().HasClipboardFormat(CString(kEffectFormat)) && CanPasteEffectsHere(); }

bool CDocObj::PasteEffectsFromClipboard() {
  std::vector<BYTE> bytes;
  CString error(u"The clipboard holds no effects that can be pasted.");
  if (Services().GetClipboard(CString(kEffectFormat), bytes) && PasteEffectsFromBytes(bytes, &error)) return true;
  AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// ---------------------------------------------------------------------------
// The events' clipboard

namespace {

const char16_t kEventFormat[] = u"Dorvo.Event";
constexpr char kEventMark[8] = {'K', 'o', 'v', 'r', 'i', 'n', 'E', 'v'};

bool HasEventMark(const std::vector<BYTE>& bytes) {
  return bytes.size() >= sizeof kEventMark + 4 && std::memcmp(bytes.data(), kEventMark, sizeof kEventMark) == 0;
}

// Reads the events' clipboard data: the text and, with `root`, the media
// that came with it (each object once; the caller owns them). Plain text
// has no media. False on damaged data, with nothing kept.
bool ReadEventBytes(CDocObj* root, const std::vector<BYTE>& bytes, CString& text, std::vector<CDorvoObj*>* media) {
  if (!HasEventMark(bytes)) {
    text = CString::FromUtf8(std::string(bytes.begin(), bytes.end()));
    return true;
  }
  std::vector<BYTE> copy(bytes);
  CMemFile file(copy.data(), UINT(copy.size()));
  std::optional<CTransferScope> transfer;
  if (root) transfer.emplace(*root);
  CArchive ar(&file, CArchive::load, 4096);
  if (root) SetArchiveDocument(ar, root);
  std::vector<CDorvoObj*> read;
  auto drop = [&] {
    for (CDorvoObj* o : read) {
      o->DeleteContents();
      CDorvoObj::DeleteLater(o);
    }
    read.clear();
  };
  try {
    char mark[sizeof kEventMark];
    ar.Read(mark, sizeof mark);
    DWORD version = 0, count = 0;
    ar >> version;
    if (version != kClipboardVersion) return false;
    ar >> text;
    if (media) {
      ar >> count;
      if (count > kMaxClipboardObjects || count > copy.size()) return false;
      for (DWORD i = 0; i < count; ++i) {
        bool created = false;
        CObject* o = ar.ReadObject(RUNTIME_CLASS(CDorvoObj), &created);
        // A name the copying library had no media for came as nothing; a
        // medium named twice, once.
        if (o && created) read.push_back(static_cast<CDorvoObj*>(o));
      }
    }
    ar.Close();
  } catch (...) {
    drop();
    CLoadFailObjs::DeletePartlyLoaded(0);
    return false;
  }
  if (media) *media = std::move(read);
  return true;
}

// An event's place in its script: from the start of its header's line
// (when only blanks stand before it) to the line end after its body.
bool EventSpan(const CString& text, const CEventObj& event, int& start, int& end) {
  if (!event.HasSourceRange() || event.GetHeaderBeginOffset() < 0) return false;
  start = event.GetHeaderBeginOffset();
  end = std::max({event.GetHeaderEndOffset(), event.GetBodyBeginOffset(), event.GetBodyEndOffset()});
  if (end > text.GetLength() || start > end) return false;
  if (script_lines::OnlyBlanksBetween(text, script_lines::LineStart(text, start), start))
    start = script_lines::LineStart(text, start);
  if (script_lines::OnlyBlanksBetween(text, end, script_lines::LineEnd(text, end)))
    end = std::min(script_lines::LineEnd(text, end) + 1, text.GetLength());
  return end > start;
}

// The selected events' spans in script order; one inside another goes
// with it. Empty when an event has no place in the text.
std::vector<std::pair<int, int>> SelectedEventSpans(CSymbolObj& owner, const std::vector<CEventObj*>& events) {
  const CString text = owner.GetRawScriptText();
  std::vector<std::pair<int, int>> spans;
  for (CEventObj* e : events) {
    int start = 0, end = 0;
    if (!EventSpan(text, *e, start, end)) return {};
    spans.emplace_back(start, end);
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& span : spans) {
    if (!merged.empty() && span.first < merged.back().second) merged.back().second = std::max(merged.back().second, span.second);
    else merged.push_back(span);
  }
  return merged;
}

bool IsIdentChar(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'; }

}  // namespace

std::vector<CEventObj*> CDocObj::GetSelectedEventsToCopy() {
  std::vector<CEventObj*> out;
  CSymbolObj* owner = GetScriptTarget();
  if (!owner) return out;
  CEventList& events = owner->GetEditEvents();
  const CDorvoObjList& list = events.GetChildren();
  for (POSITION p = list.GetHeadPosition(); p;) {
    CDorvoObj* e = list.GetNext(p);
    if (events.IsChildObjectSelected(e))
      if (auto* event = dynamic_cast<CEventObj*>(e)) out.push_back(event);
  }
  return out;
}

bool CDocObj::CanCopyEvents() {
  CSymbolObj* owner = GetScriptTarget();
  // A concealed script is not given away.
  return owner && !owner->IsConcealScript() && !GetSelectedEventsToCopy().empty();
}

CString CDocObj::CopyEventsToText() {
  if (!CanCopyEvents()) return CString();
  CSymbolObj* owner = GetScriptTarget();
  const std::vector<CEventObj*> events = GetSelectedEventsToCopy();
  const CString text = owner->GetRawScriptText();
  CString out;
  const std::vector<std::pair<int, int>> spans = SelectedEventSpans(*owner, events);
  auto add = [&](CString event) {
    event.TrimRight();
    if (!event.IsEmpty()) out += event + CString(u"\n");
  };
  if (!spans.empty()) {
    for (const auto& [start, end] : spans) add(text.Mid(start, end - start));
  } else {
    // Events without a place in the text (made in code) write their own.
    for (CEventObj* e : events) add(e->GetFullText());
  }
  return out;
}

bool CDocObj::CanPasteEventsHere() {
  CSymbolObj* target = GetScriptTarget();
  return target && !target->IsReadonlyScript() && target->AcceptsAnyEventCategory();
}

CString CDocObj::MoveFrameEvents(const CString& text, int currentFrame) {
  // Every "onFrame (n)" header: the first gives the shift.
  CString out;
  bool haveFirst = false;
  long long shift = 0;
  int i = 0;
  const CString word(u"onFrame");
  while (i < text.GetLength()) {
    const int at = text.Find(word, i);
    if (at < 0) break;
    int j = at + word.GetLength();
    const bool wordAlone = (at == 0 || !IsIdentChar(text[at - 1])) && (j >= text.GetLength() || !IsIdentChar(text[j]));
    while (j < text.GetLength() && script_lines::IsBlank(text[j])) ++j;
    if (!wordAlone || j >= text.GetLength() || text[j] != u'(') {
      out += text.Mid(i, at + word.GetLength() - i);
      i = at + word.GetLength();
      continue;
    }
    ++j;
    while (j < text.GetLength() && script_lines::IsBlank(text[j])) ++j;
    int k = j;
    while (k < text.GetLength() && text[k] >= u'0' && text[k] <= u'9' && k - j < 9) ++k;
    if (k == j) {
      out += text.Mid(i, j - i);
      i = j;
      continue;
    }
    const long long n = std::stoll(text.Mid(j, k - j).ToUtf8());
    if (!haveFirst) {
      haveFirst = true;
      shift = static_cast<long long>(currentFrame) + 1 - n;
    }
    // A frame before the first stays on the first.
    const long long moved = std::clamp<long long>(n + shift, 1, 1000000000LL);
    out += text.Mid(i, j - i) + CString::FromUtf8(std::to_string(moved));
    i = k;
  }
  out += text.Mid(i);
  return out;
}

bool CDocObj::PasteEventsFromText(const CString& pasted, bool atCurrentFrame, CString* error,
                                  std::vector<CDorvoObj*>* media) {
  auto fail = [&](const char16_t* why) {
    if (error) *error = CString(why);
    return false;
  };
  if (!CanPasteEventsHere()) return fail(u"The script of the selection cannot take events.");
  CString events = pasted;
  events.Remove(u'\r');
  events.Trim();
  if (events.IsEmpty()) return fail(u"The clipboard holds no events that can be pasted.");
  CSymbolObj* target = GetScriptTarget();
  if (atCurrentFrame) {
    CSymbolObj* timeline = GetCommandTimeline();
    auto* scene = DYNAMIC_DOWNCAST(CSceneObj, timeline);
    events = MoveFrameEvents(events, scene ? std::max(0, scene->GetCurrentFrame()) : 0);
  }
  events += u'\n';
  // Behind the selected event, else on a line of its own at the end.
  const CString text = target->GetRawScriptText();
  int at = text.GetLength();
  if (CEventObj* selected = target->GetFirstSelectedEvent()) {
    int start = 0, end = 0;
    if (EventSpan(text, *selected, start, end)) at = end;
  }
  CString before = text.Left(at);
  if (!before.IsEmpty() && before[before.GetLength() - 1] != u'\n') before += u'\n';
  const CString changed = before + events + text.Mid(at);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste event into ") + target->GetNameOrTypeName());
  // The media that came with the events, before the script that names them.
  if (media)
    for (CDorvoObj*& item : *media) {
      if (!item) continue;
      CDorvoObj* kept = AddSymbolToLibrary(item, 0);
      if (kept == item) item = nullptr;
    }
  target->SetScriptSelection(before.GetLength(), before.GetLength() + events.GetLength());
  target->SetScriptText(changed, false);
  // The events whose headers stand in the pasted text are the pasted ones.
  CEventList& list = target->GetEditEvents();
  list.ClearSelection();
  const int from = before.GetLength(), to = from + events.GetLength();
  for (POSITION p = list.GetChildren().GetHeadPosition(); p; list.GetChildren().GetNext(p)) {
    auto* e = dynamic_cast<CEventObj*>(list.GetChildren().GetAt(p));
    if (e && e->HasSourceRange() && e->GetHeaderBeginOffset() >= from && e->GetHeaderBeginOffset() < to)
      list.AddToSelection(p, false);
  }
  target->SetModifiedUp();
  return true;
}

std::vector<BYTE> CDocObj::CopyEventsToBytes() {
  const CString text = CopyEventsToText();
  if (text.IsEmpty()) return {};
  // The media each event's script names, event by event (none for a name
  // the library has no media of).
  std::vector<CDorvoObj*> media;
  for (CEventObj* e : GetSelectedEventsToCopy()) {
    std::vector<CString> names;
    e->CheckScript(names);
    for (const CString& name : names) media.push_back(FindLibraryMedia(name));
  }
  CMemFile file(16 * 1024);
  {
    CTransferScope transfer(*this);
    CArchive ar(&file, CArchive::store, 4096);
    SetArchiveDocument(ar, this);
    ar.Write(kEventMark, sizeof kEventMark);
    ar << kClipboardVersion;
    ar << text;
    ar << DWORD(media.size());
    for (CDorvoObj* m : media) ar.WriteObject(m);
    ar.Close();
  }
  std::vector<BYTE> bytes = BytesOf(file);
  NoteTransferOrigin(*this, bytes);
  return bytes;
}

CString CDocObj::EventTextOfClipboardBytes(const std::vector<BYTE>& bytes) {
  CString text;
  return ReadEventBytes(nullptr, bytes, text, nullptr) ? text : CString();
}

bool CDocObj::PasteEventsFromBytes(const std::vector<BYTE>& bytes, bool atCurrentFrame, CString* error) {
  // Data from a newer build is refused with a word once in each paste.
  ResetNewerPasteWarning();
  if (!CanPasteEventsHere()) {
    if (error) *error = CString(u"The script of the selection cannot take events.");
    return false;
  }
  CString text;
  std::vector<CDorvoObj*> media;
  if (!ReadEventBytes(this, bytes, text, &media)) {
    if (error) *error = CString(u"The clipboard holds no events that can be pasted.");
    return false;
  }
  const bool sameMovie = IsTransferFrom(*this, bytes);
  auto discard = [&] {
    for (CDorvoObj*& m : media)
      if (m) {
        m->DeleteContents();
        CDorvoObj::DeleteLater(m);
        m = nullptr;
      }
  };
  // The media this library lacks join it: the same media under its name
  // already there serve the events, other content under the name asks for
  // a new one first (a cancel pastes nothing).
  std::vector<CString> names;
  for (CDorvoObj*& item : media) {
    if (!IsLibraryKind(item)) {
      item->DeleteContents();
      CDorvoObj::DeleteLater(item);
      item = nullptr;
      continue;
    }
    CDorvoObj* existing = FindLibraryContent(item->GetName(), item->GetRuntimeClass());
    if (existing && (sameMovie || existing->IsEquivalentTo(item))) {
      item->DeleteContents();
      CDorvoObj::DeleteLater(item);
      item = nullptr;
      continue;
    }
    CPasteToLibraryQuestion question(*this);
    question.reserved = names;
    if (question.MakeUniqueName(item->GetName(), item->GetRuntimeClass())) {
      if (!AskPasteToLibrary(question)) {
        discard();
        if (error) error->Empty();
        return false;
      }
      item->SetName(question.nameText);
    }
    names.push_back(item->GetName());
  }
  const bool pasted = PasteEventsFromText(text, atCurrentFrame, error, &media);
  discard();
  return pasted;
}

bool CDocObj::CopyEventsToClipboard() {
  const std::vector<BYTE> bytes = CopyEventsToBytes();
  if (bytes.empty()) return false;
  // Other programs get the events' text.
  const std::string utf8 = CopyEventsToText().ToUtf8();
  return Services().SetClipboard(
      {{CString(kEventFormat), bytes}, {CString(kClipboardText), std::vector<BYTE>(utf8.begin(), utf8.end())}});
}

bool CDocObj::DeleteSelectedEvents() {
  CSymbolObj* owner = GetScriptTarget();
  if (!owner || owner->IsReadonlyScript()) return false;
  const std::vector<CEventObj*> events = GetSelectedEventsToCopy();
  if (events.empty()) return false;
  const std::vector<std::pair<int, int>> spans = SelectedEventSpans(*owner, events);
  if (spans.empty()) return false;
  CString changed = owner->GetRawScriptText();
  for (auto span = spans.rbegin(); span != spans.rend(); ++span)
    changed = changed.Left(span->first) + changed.Mid(span->second);
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Delete event from ") + owner->GetNameOrTypeName());
  owner->GetEditEvents().ClearSelection();
  owner->SetScriptSelection(spans.front().first, spans.front().first);
  owner->SetScriptText(changed, false);
  owner->SetModifiedUp();
  return true;
}

bool CDocObj::CutEventsToClipboard() {
  CSymbolObj* owner = GetScriptTarget();
  if (!owner || owner->IsReadonlyScript() || !CopyEventsToClipboard()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Cut event from ") + owner->GetNameOrTypeName());
  return DeleteSelectedEvents();
}

bool CDocObj::CanPasteEvents() { return Services().HasClipboardFormat(CString(kEventFormat)) && CanPasteEventsHere(); }

bool CDocObj::PasteEventsFromClipboard(bool atCurrentFrame) {
  std::vector<BYTE> bytes;
  CString error(u"The clipboard holds no events that can be pasted.");
  if (Services().GetClipboard(CString(kEventFormat), bytes) && PasteEventsFromBytes(bytes, atCurrentFrame, &error))
    return true;
  if (!error.IsEmpty()) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void CDocObj::RefreshMainFrameNow() {
  UpdateAllViews();
  ::RefreshMainFrameNow(dynamic_cast<CDorvoDoc*>(GetOwnerDocument()));
}
