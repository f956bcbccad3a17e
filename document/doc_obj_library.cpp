// The library as the movie's objects and styles ask for it: media that
// scripts and sound objects name, items made for content that a paste
// brings in, and the shared colours, gradients, images and stroke styles
// that fills and line styles are linked to by name.
#include <memory>

#include "document/content_list.h"
#include "document/doc_obj.h"
#include "document/paste_conflicts.h"
#include "geometry/gradient_obj.h"
#include "geometry/image_obj.h"
#include "media/media_content_obj.h"
#include "media/sound_content_objs.h"
#include "media/soundtrack_obj.h"
#include "media/media_stream_obj.h"
#include "model/content_obj.h"
#include "styles/gradient.h"
#include "styles/solid_color.h"
#include "styles/stroke_style.h"
#include "imaging/bits_core.h"
#include "text/lib_font_obj.h"

namespace {

// The library item of that name in the family of `Item`, or null.
template <class Item>
Item* FindItem(CDocObj& root, const CString& name) {
  // The cast is unchecked, so it relies on FindLibraryContent returning only objects of the class
  // passed to it.
  return static_cast<Item*>(root.FindLibraryContent(name, RUNTIME_CLASS(Item)));
}

// Looks up the content of a library item of that name; true when the item
// exists.
template <class Item, class Content>
bool FindContent(CDocObj& root, const CString& name, CSmartHandle<Content>* content,
                 CSmartHandle<Content> (Item::*get)() const) {
  // The search is limited to the family of `Item`, so an item of another family with the same name
  // is not found here.
  Item* item = FindItem<Item>(root, name);
  if (!item) return false;
  // A caller that only asks whether the name exists passes a null `content`. An item whose own
  // handle is empty still counts as found, so true does not promise a filled handle.
  if (content) *content = (item->*get)();
  return true;
}

// The first free name among name, "name_Copy", "name_Copy_2", ... for items
// of the family of `cls`.
CString UniqueItemName(CDocObj& root, const CString& name, CRuntimeClass* cls) {
  // With "Logo" and "Logo_Copy" both taken, the first pass (n = 1) tries "Logo_Copy" and the
  // second (n = 2) settles on "Logo_Copy_2". Only names within the family of `cls` collide, and a
  // name that is free from the start comes back unchanged.
  CString candidate = name;
  for (int n = 1; root.FindLibraryContent(candidate, cls); ++n)
    candidate = n == 1 ? name + CString(u"_Copy") : name + CString(u"_Copy_") + CString::FromInt(n);
  return candidate;
}

// Puts `item` (named `name`) into the library. With replace an item of
// that name gives way; without, an equivalent item stands for it (and
// `item` goes) or the name is made unique. The item kept.
CDorvoObj* PutIntoLibrary(CDocObj& root, CDorvoObj* item, const CString& name, bool replace) {
  CContentList* library = root.EnsureLibrary();
  // The item's runtime class sets the family for the whole call: replacing, looking for an
  // equivalent and making the name unique all leave items of other families alone, even under the
  // same name.
  CRuntimeClass* cls = item->GetRuntimeClass();
  // An empty name becomes "unnamed" before either branch, so a second, different nameless item
  // added without replace is kept as "unnamed_Copy".
  CString kept = name.IsEmpty() ? CString(u"unnamed") : name;
  CDorvoObjList& children = library->GetChildren();
  if (replace) {
    if (CDorvoObj* old = root.FindLibraryContent(kept, cls)) {
      // The lookup gives a pointer but removal needs a position, so the list is searched for it.
      // The loop must stop after the removal, because `pos` then belongs to an entry that is gone.
      for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
        if (children.GetAt(pos) != old) continue;
        library->RemoveChildAtPosition(pos);
        break;
      }
      // The old item is unlinked from the list and from its parent before its contents go, so the
      // library no longer lists an object that is waiting to be deleted.
      old->SetParent(nullptr);
      old->DeleteContents();
      CDorvoObj::DeleteLater(old);
    }
  } else {
    // The item takes its intended name before the comparison, so that IsEquivalentTo sees it as it
    // would be stored.
    item->SetName(kept);
    for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
      CDorvoObj* other = children.GetAt(pos);
      if (other && other != item && other->IsKindOf(cls) && other->IsEquivalentTo(item)) {
        // The new item is given up here and the existing one is returned. Callers must go on with
        // the returned pointer and not with the one they passed in.
        item->SetParent(nullptr);
        item->DeleteContents();
        CDorvoObj::DeleteLater(item);
        return other;
      }
    }
    // Reached only when no equivalent exists, so whatever still holds this name differs from the
    // item and keeps its name; the new item is the one renamed.
    kept = UniqueItemName(root, kept, cls);
  }
  item->SetName(kept);
  item->SetParent(library);
  library->AddChildTail(item);
  return item;
}

// Wraps the content in a new item of the class that the setter belongs to and hands that item to
// PutIntoLibrary, which owns the outcome from then on.
template <class Item, class Content>
bool AddContent(CDocObj& root, const CSmartHandle<Content>& content, const CString& name, bool replace,
                CString* keptName, void (Item::*set)(const CSmartHandle<Content>&)) {
  // A null handle is refused before anything is allocated, and the library and `keptName` stay
  // untouched.
  if (content.IsNull()) return false;
  auto* item = new Item();
  (item->*set)(content);
  CDorvoObj* kept = PutIntoLibrary(root, item, name, replace);
  // The name is read from the item kept, since it can differ from the one asked for: "Red" may
  // come back as "Red_Copy", and an empty name as "unnamed". Callers that link by name need this
  // one.
  if (keptName) *keptName = kept->GetName();
  return true;
}

}  // namespace

// ---- what the objects ask ---------------------------------------------------------------------

CDorvoObj* CDocObj::FindLibraryMedia(const CString& name) {
  if (!m_pLibrary || name.IsEmpty()) return nullptr;
  CDorvoObjList& children = m_pLibrary->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
    CDorvoObj* item = children.GetAt(pos);
    // An item of that name without a media core is passed over and the search goes on, so it
    // cannot hide a later sound or video that shares its name.
    if (item && item->GetName() == name && item->GetMediaCoreOfItem().GetPointer()) return item;
  }
  return nullptr;
}

// Climbs the parent chain, so objects nested at any depth count, and so does the library itself. A
// null object or a movie without a library gives false.
bool CDocObj::IsInLibrary(CDorvoObj* object) {
  for (CDorvoObj* o = object; o; o = o->GetParentObj())
    if (o == m_pLibrary) return true;
  return false;
}

bool CDocObj::LibraryHasContentNamed(const CString& name, CRuntimeClass* cls) {
  return FindLibraryContent(name, cls) != nullptr;
}

// Makes a new library item around the same content as `item`, which itself stays where it is. The
// result may be an equivalent item that was already there, and it is null for kinds that the chain
// below does not handle.
CDorvoObj* CDocObj::CreateLibraryContentFor(CDorvoObj* item) {
  if (!item) return nullptr;
  CDorvoObj* made = nullptr;
  if (auto* colour = DYNAMIC_DOWNCAST(CSolidColorObj, item)) {
    auto* copy = new CSolidColorObj();
    copy->SetSolidColor(colour->GetSolidColor());
    made = copy;
  } else if (auto* stroke = DYNAMIC_DOWNCAST(CStrokeStyleObj, item)) {
    auto* copy = new CStrokeStyleObj();
    copy->SetStrokeStyle(stroke->GetStrokeStyle());
    made = copy;
  } else if (auto* gradient = DYNAMIC_DOWNCAST(CGradientObj, item)) {
    auto* copy = new CGradientObj();
    copy->SetGradient(gradient->GetGradient());
    made = copy;
  } else if (auto* image = DYNAMIC_DOWNCAST(CImageObj, item)) {
    auto* copy = new CImageObj();
    copy->SetBits(image->GetBits());
    made = copy;
  } else if (auto* font = DYNAMIC_DOWNCAST(CLibFontObj, item)) {
    auto* copy = new CLibFontObj();
    copy->SetStyle(font->GetFontStyle());
    made = copy;
  } else if (auto* medium = DYNAMIC_DOWNCAST(CMediaContentObj, item)) {
    // A medium without a core is turned down before the new item is allocated, so nothing has to
    // be released on this path.
    if (!medium->GetMediaCore().GetPointer()) return nullptr;
    auto* copy = new CMediaContentObj();
    copy->SetCore(medium->GetMediaCore());
    made = copy;
  } else if (auto* stream = DYNAMIC_DOWNCAST(CMediaStreamObj, item)) {
    // A sound or video object's media becomes a library sound or video.
    const CSmartHandle<CMediaCore> core = stream->GetMediaCore(true);
    if (!core.GetPointer()) return nullptr;
    auto* copy = new CMediaContentObj();
    copy->SetCore(core);
    made = copy;
  } else {
    return nullptr;
  }
  // Replace is off, so a paste never pushes out a library item: a clash of names ends in reuse of
  // an equivalent or in a new name.
  return PutIntoLibrary(*this, made, item->GetName(), false);
}

// ---- IStyleDocument -----------------------------------------------------------------------------

bool CDocObj::FindLibrarySolidColor(const CString& name, CSmartHandle<CSolidColor>* content) {
  // The member pointer fixes both the item class to search and the type of content handed back;
  // the gradient and stroke style lookups work the same way.
  return FindContent(*this, name, content, &CSolidColorObj::GetSolidColor);
}

bool CDocObj::FindLibraryGradient(const CString& name, CSmartHandle<CGradient>* content) {
  return FindContent(*this, name, content, &CGradientObj::GetGradient);
}

bool CDocObj::FindLibraryStrokeStyle(const CString& name, CSmartHandle<CStrokeStyle>* content) {
  return FindContent(*this, name, content, &CStrokeStyleObj::GetStrokeStyle);
}

bool CDocObj::FindLibraryImage(const CString& name, CSmartHandle<CBitsJPEG>* content) {
  if (!m_pLibrary) return false;
  CDorvoObjList& children = m_pLibrary->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos; pos = children.Next(pos)) {
    auto* item = DYNAMIC_DOWNCAST(CContentObj, children.GetAt(pos));
    // Images are recognised by what the item answers and not by one exact class, which is why this
    // walks the list itself instead of using FindContent. The first match in list order wins.
    if (!item || !item->IsImageContent() || item->GetName() != name) continue;
    if (content) *content = item->GetImageBits();
    return true;
  }
  return false;
}

bool CDocObj::AddLibrarySolidColor(const CSmartHandle<CSolidColor>& content, const CString& name, bool replace,
                                   CString* keptName) {
  return AddContent(*this, content, name, replace, keptName, &CSolidColorObj::SetSolidColor);
}

bool CDocObj::AddLibraryGradient(const CSmartHandle<CGradient>& content, const CString& name, bool replace,
                                 CString* keptName) {
  return AddContent(*this, content, name, replace, keptName, &CGradientObj::SetGradient);
}

bool CDocObj::AddLibraryStrokeStyle(const CSmartHandle<CStrokeStyle>& content, const CString& name, bool replace,
                                    CString* keptName) {
  return AddContent(*this, content, name, replace, keptName, &CStrokeStyleObj::SetStrokeStyle);
}

bool CDocObj::AddLibraryImage(const CSmartHandle<CBitsJPEG>& content, const CString& name, bool replace,
                              CString* keptName) {
  // New images are stored as CImageObj, so replacement and unique naming look at that family only.
  return AddContent(*this, content, name, replace, keptName, &CImageObj::SetBits);
}

std::unique_ptr<IPasteInstanceDialog> CDocObj::CreatePasteInstanceDialog() {
  // The caller owns the returned dialog.
  return std::make_unique<CPasteInstanceQuestion>(*this);
}

// ---- sounds of older movies ---------------------------------------------------------------------

namespace {

// Walks depth first and lists a soundtrack before those below it. Text objects are skipped
// together with everything under them.
void CollectSoundtracks(CDorvoObj* parent, std::vector<CSoundtrackObj*>& out) {
  CDorvoObjList& children = parent->GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;) {
    CDorvoObj* c = children.GetNext(pos);
    if (!c || c->IsTextObj()) continue;
    if (auto* track = DYNAMIC_DOWNCAST(CSoundtrackObj, c)) out.push_back(track);
    CollectSoundtracks(c, out);
  }
}

}  // namespace

// The order of the steps matters: sounds that the soundtracks brought along join the library
// first, so that the pass over the library converts them too, and the soundtracks are converted
// against the finished items.
void CDocObj::UpgradeLibrarySounds() {
  std::vector<CSoundtrackObj*> tracks;
  CollectSoundtracks(this, tracks);
  // A library sound that a soundtrack was read with first: the library's
  // list only named it, so it joins the library now (unless the library
  // has a sound of that name already).
  for (CSoundtrackObj* track : tracks) {
    // The item taken from the track is this loop's to place: it either joins the library or is
    // deleted.
    CDorvoObj* item = track->TakeReadItem();
    if (!item) continue;
    const bool sound = item->IsKindOf(RUNTIME_CLASS(CSoundObj)) || item->IsKindOf(RUNTIME_CLASS(CMediaContentObj));
    // The kind is tested first, so EnsureLibrary is not called for an item that is no sound. After
    // it, m_pLibrary can be used directly.
    if (sound && EnsureLibrary()->FindChildByName(item->GetName(), nullptr) == nullptr) {
      item->SetParent(m_pLibrary);
      m_pLibrary->AddChildTail(item);
    } else {
      item->DeleteContents();
      DeleteLater(item);
    }
  }
  if (m_pLibrary) {
    CDorvoObjList& items = m_pLibrary->GetChildren();
    for (POSITION pos = items.GetHeadPosition(); pos; pos = items.Next(pos)) {
      auto* old = DYNAMIC_DOWNCAST(CSoundObj, items.GetAt(pos));
      if (!old) continue;
      // The new item is built from the old one while that still has its contents; DeleteContents
      // must come later.
      auto* item = new CMediaContentObj(*old);
      // The replacement happens in place, which keeps the library's order and lets the loop go on
      // from the same `pos`.
      m_pLibrary->ReplaceChildAt(pos, item);
      item->SetParent(m_pLibrary);
      old->DeleteContents();
      DeleteLater(old);
      if (!tracks.empty()) ConvertSoundtracksToAudio(item);
    }
  }
  // The call with null comes once, after every converted item has had its own call.
  if (!tracks.empty()) ConvertSoundtracksToAudio(nullptr);
}
