// The document's edit operations: delete, select, the clipboard in the
// program's own form, Paste Special, and find and replace over the whole
// movie.
#include <algorithm>
#include <cstring>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/scene_obj.h"
#include "model/symbol_obj.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/services.h"
#include "text/text_obj.h"

namespace {

// The clipboard data of copied movie objects starts with this mark and a
// version; the archive of the objects follows.
constexpr char kClipboardMark[8] = {'K', 'o', 'v', 'r', 'i', 'n', 'O', 'b'};
constexpr DWORD kClipboardVersion = 1;
constexpr DWORD kMaxClipboardObjects = 1u << 20;
// The plain paste moves the copies this far (twips) from where they stood.
constexpr double kPasteShift = 200;

const char16_t kObjectFormat[] = u"Dorvo.Object";

// The copies read from clipboard data: library symbols the objects link to
// and the objects; deleted unless taken.
struct SPastedObjects {
  std::vector<CSymbolObj*> masters;
  std::vector<CSymbolObj*> objects;
  ~SPastedObjects() {
    for (CSymbolObj* o : masters) Discard(o);
    for (CSymbolObj* o : objects) Discard(o);
  }
  static void Discard(CSymbolObj* o) {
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

// Links below `object` attach to the library symbols of this movie again.
void RelinkTree(CDorvoObj* object, int depth) {
  if (!object || depth > 256) return;
  if (object->IsLibraryInstance()) {
    const CString name = object->GetLibraryLinkName();
    object->ClearLibraryLinkRaw();
    object = object->SetLibraryLink(name);
    if (!object) return;
  }
  std::vector<CDorvoObj*> children;
  const CDorvoObjList& list = object->GetChildren();
  for (POSITION pos = list.GetHeadPosition(); pos;) children.push_back(list.GetNext(pos));
  for (CDorvoObj* c : children) RelinkTree(c, depth + 1);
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

bool IsWordChar(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c > 0x7F; }

// The places [start, end) where `text` occurs in `in`.
std::vector<std::pair<int, int>> Occurrences(const CString& in, const CString& text, unsigned flags) {
  std::vector<std::pair<int, int>> out;
  if (text.IsEmpty()) return out;
  CString hay = in, needle = text;
  if (!(flags & kFindMatchCase)) {
    hay.MakeLower();
    needle.MakeLower();
  }
  for (int at = hay.Find(needle, 0); at >= 0; at = hay.Find(needle, at + needle.GetLength())) {
    const int end = at + needle.GetLength();
    if (flags & kFindWholeWord) {
      if ((at > 0 && IsWordChar(hay[at - 1])) || (end < hay.GetLength() && IsWordChar(hay[end]))) continue;
    }
    out.emplace_back(at, end);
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
  // No object selected: the selected scene goes, unless it is the last.
  return GetChildCount() > 1 && GetFirstSelectedChild() == owner && owner->IsSceneObj();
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
  RecordCommandState(CString(u"Delete scene"));
  POSITION pos = FindChild(owner);
  POSITION next = GetChildAfter(pos);
  if (!next) next = GetChildBefore(pos);
  CDorvoObj* other = GetChildAt(next);
  ClearSelectionQuiet();
  DeleteChildAt(pos);
  if (other) SelectChild(other);
  return true;
}

bool CDocObj::SelectAllObjects() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || !owner->HasChildren()) return false;
  owner->SelectAllChildren(false);
  return owner->HasSelection();
}

bool CDocObj::DeselectAllObjects() {
  CSymbolObj* owner = GetSelectionOwner();
  if (!owner || !owner->HasSelection()) return false;
  owner->ClearSelection();
  return true;
}

// ---------------------------------------------------------------------------
// The clipboard

bool CDocObj::CanCopySelection() { return !GetSelectedObjects().empty(); }

std::vector<BYTE> CDocObj::CopySelectionToBytes() {
  const std::vector<CSymbolObj*> objects = GetSelectedObjects();
  if (objects.empty()) return {};
  std::vector<CSymbolObj*> masters;
  for (CSymbolObj* o : objects) CollectLinkedMasters(o, *this, masters, 0);
  CMemFile file(64 * 1024);
  {
    CTransferScope transfer(*this);
    CArchive ar(&file, CArchive::store, 4096);
    SetArchiveDocument(ar, this);
    ar.Write(kClipboardMark, sizeof kClipboardMark);
    ar << kClipboardVersion;
    ar << DWORD(masters.size());
    for (CSymbolObj* m : masters) ar.WriteObject(m);
    ar << DWORD(objects.size());
    for (CSymbolObj* o : objects) ar.WriteObject(o);
    ar.Close();
  }
  return BytesOf(file);
}

bool CDocObj::PasteFromBytes(const std::vector<BYTE>& bytes, int mode, CString* error) {
  auto fail = [&](const char16_t* why) {
    if (error) *error = CString(why);
    return false;
  };
  const char16_t* const kDamaged = u"The clipboard holds no movie objects that can be pasted.";
  CSymbolObj* timeline = GetCommandTimeline();
  if (!timeline) return fail(u"There is no scene to paste into.");
  if (timeline->IsReadonlyChildren()) return fail(u"The objects of this timeline cannot be changed.");
  if (bytes.size() < sizeof kClipboardMark + 4 || std::memcmp(bytes.data(), kClipboardMark, sizeof kClipboardMark) != 0)
    return fail(kDamaged);

  // Everything is read before anything changes: data that does not read to
  // its end leaves the movie as it was.
  SPastedObjects pasted;
  {
    std::vector<BYTE> copy(bytes);
    CMemFile file(copy.data(), UINT(copy.size()));
    CTransferScope transfer(*this);
    CArchive ar(&file, CArchive::load, 4096);
    SetArchiveDocument(ar, this);
    try {
      char mark[sizeof kClipboardMark];
      ar.Read(mark, sizeof mark);
      DWORD version = 0, count = 0;
      ar >> version;
      if (version != kClipboardVersion) return fail(u"The clipboard holds movie objects of a newer version.");
      for (int list = 0; list < 2; ++list) {
        ar >> count;
        if (count > kMaxClipboardObjects || count > copy.size()) return fail(kDamaged);
        for (DWORD i = 0; i < count; ++i) {
          CObject* o = ar.ReadObject(RUNTIME_CLASS(CSymbolObj));
          auto* s = static_cast<CSymbolObj*>(o);
          if (!s) return fail(kDamaged);
          (list == 0 ? pasted.masters : pasted.objects).push_back(s);
        }
      }
      ar.Close();
      if (file.GetPosition() != file.GetLength()) return fail(kDamaged);
    } catch (...) {
      CLoadFailObjs::DeletePartlyLoaded(0);
      return fail(kDamaged);
    }
  }
  if (pasted.objects.empty()) return fail(kDamaged);

  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste into ") + timeline->GetNameOrTypeName());
  // Library symbols this movie lacks come with the paste; a symbol of the
  // same name already there serves the links.
  for (CSymbolObj*& m : pasted.masters) {
    if (FindLibrarySymbol(m->GetName())) continue;
    CDorvoObj* kept = AddSymbolToLibrary(m, 0);
    if (kept == m) m = nullptr;
  }
  CDoublePoint shift;
  if (mode == kPasteOffset) shift = CDoublePoint(kPasteShift, kPasteShift);
  if (mode == kPasteCentered) {
    CDoubleRect all;
    bool first = true;
    for (CSymbolObj* o : pasted.objects) {
      CDoubleRect b;
      o->GetBoundsInParent(b, nullptr, true);
      if (first) all = b;
      else all.UnionWith(b);
      first = false;
    }
    shift = CDoublePoint(m_stageWidth * 10, m_stageHeight * 10) - all.CenterPoint();
  }
  timeline->ClearSelection();
  // The copies keep their stacking order, in front of what stands there.
  for (auto it = pasted.objects.rbegin(); it != pasted.objects.rend(); ++it) {
    CSymbolObj* o = *it;
    *it = nullptr;
    timeline->AddChildHead(o);
    o->SetParent(timeline);
    if (!shift.IsZero()) o->OffsetWithEffects(shift);
  }
  for (size_t i = 0; i < pasted.objects.size(); ++i) {
    CDorvoObj* o = timeline->GetChildAt(timeline->FindChildPositionByIndex(int(i)));
    RelinkTree(o, 0);
  }
  for (size_t i = 0; i < pasted.objects.size(); ++i) timeline->AddToSelection(timeline->FindChildPositionByIndex(int(i)), true);
  timeline->InvalidateBoundsCache();
  return true;
}

bool CDocObj::CopySelectionToClipboard() {
  std::vector<BYTE> bytes = CopySelectionToBytes();
  if (bytes.empty()) return false;
  std::vector<std::pair<CString, std::vector<BYTE>>> formats;
  formats.emplace_back(CString(kObjectFormat), std::move(bytes));
  CString text;
  for (CSymbolObj* o : GetSelectedObjects()) AppendPlainText(o, text, 0);
  if (!text.IsEmpty()) {
    const std::string utf8 = text.ToUtf8();
    formats.emplace_back(CString(kClipboardText), std::vector<BYTE>(utf8.begin(), utf8.end()));
  }
  return Services().SetClipboard(formats);
}

bool CDocObj::CutSelectionToClipboard() {
  if (!CopySelectionToClipboard()) return false;
  CDocEditGroup group(this);
  CSymbolObj* owner = GetSelectionOwner();
  RecordCommandState(CString(u"Cut within ") + owner->GetNameOrTypeName());
  return DeleteSelection();
}

bool CDocObj::CanPasteFromClipboard() {
  CSymbolObj* timeline = GetCommandTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  return Services().HasClipboardFormat(CString(kObjectFormat)) || Services().HasClipboardFormat(CString(kClipboardText));
}

bool CDocObj::PasteFromClipboard(int mode) {
  std::vector<BYTE> bytes;
  CString error;
  if (Services().GetClipboard(CString(kObjectFormat), bytes)) {
    if (PasteFromBytes(bytes, mode, &error)) return true;
  } else if (Services().HasClipboardFormat(CString(kClipboardText))) {
    return PasteSpecial(CString(kClipboardText));
  } else {
    error = CString(u"The clipboard holds nothing that can be pasted into a movie.");
  }
  AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

std::vector<CString> CDocObj::GetPasteSpecialFormats() {
  std::vector<CString> out;
  for (const char16_t* f : {kObjectFormat, kClipboardText})
    if (Services().HasClipboardFormat(CString(f))) out.emplace_back(f);
  return out;
}

bool CDocObj::PasteSpecial(const CString& format) {
  CSymbolObj* timeline = GetCommandTimeline();
  if (!timeline || timeline->IsReadonlyChildren()) return false;
  std::vector<BYTE> bytes;
  if (!Services().GetClipboard(format, bytes)) return false;
  if (format == kObjectFormat) {
    CString error;
    if (PasteFromBytes(bytes, kPasteOffset, &error)) return true;
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (format != kClipboardText || bytes.empty()) return false;
  CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  text.Remove(u'\r');
  if (text.IsEmpty()) return false;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Paste into ") + timeline->GetNameOrTypeName());
  auto* object = new CTextObj(text.c_str(), timeline);
  timeline->ClearSelection();
  timeline->InsertChild(object, true);
  return true;
}

// ---------------------------------------------------------------------------
// Find and replace

std::vector<SFindHit> CDocObj::FindInMovie(const CString& text, unsigned flags) {
  std::vector<SFindHit> hits;
  if (text.IsEmpty()) return hits;
  if (!(flags & kFindEverything)) flags |= kFindEverything;
  std::vector<CSymbolObj*> symbols;
  const CDorvoObjList& scenes = CDorvoObj::GetChildren();
  for (POSITION pos = scenes.GetHeadPosition(); pos;) CollectSymbols(scenes.GetNext(pos), symbols, 0);
  const size_t sceneSymbols = symbols.size();
  if (m_pLibrary && (flags & (kFindLibrary | kFindScripts | kFindTexts))) {
    const CDorvoObjList& items = m_pLibrary->GetChildren();
    for (POSITION pos = items.GetHeadPosition(); pos;) CollectSymbols(items.GetNext(pos), symbols, 0);
  }
  for (size_t i = 0; i < symbols.size(); ++i) {
    CSymbolObj* s = symbols[i];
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
  }
  return hits;
}

int CDocObj::ReplaceAllInMovie(const CString& text, const CString& replacement, unsigned flags) {
  const std::vector<SFindHit> hits = FindInMovie(text, flags);
  if (hits.empty()) return 0;
  CDocEditGroup group(this);
  RecordCommandState(CString(u"Find/replace all"));
  int count = 0;
  std::vector<CDorvoObj*> done[4];
  for (const SFindHit& hit : hits) {
    auto& seen = done[hit.kind];
    if (std::find(seen.begin(), seen.end(), hit.object) != seen.end()) continue;
    seen.push_back(hit.object);
    auto* s = static_cast<CSymbolObj*>(hit.object);
    switch (hit.kind) {
      case SFindHit::kName:
      case SFindHit::kLibraryName: {
        const auto places = Occurrences(s->GetName(), text, flags);
        s->SetName(ReplaceOccurrences(s->GetName(), places, replacement));
        count += int(places.size());
        break;
      }
      case SFindHit::kScript: {
        if (s->IsReadonlyScript()) break;
        const CString script = s->GetRawScriptText();
        const auto places = Occurrences(script, text, flags);
        s->SetScriptText(ReplaceOccurrences(script, places, replacement), false);
        count += int(places.size());
        break;
      }
      case SFindHit::kText: {
        auto* t = static_cast<CTextObj*>(s);
        if (t->IsReadonlyProperties()) break;
        const CString shown = t->GetDisplayText();
        const auto places = Occurrences(shown, text, flags);
        t->SetText(ReplaceOccurrences(shown, places, replacement));
        count += int(places.size());
        break;
      }
    }
  }
  if (count == 0 && group.HasRecorded()) UndoLastState();
  return count;
}
