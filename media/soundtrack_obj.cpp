// The soundtrack node of older movies: its stored forms, its queue of
// sounds and its conversion into a sound object.
#include "media/soundtrack_obj.h"

#include "base/content/object_stream.h"
#include "media/audio_obj.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "model/effect_factory.h"
#include "model/effect_list.h"
#include "model/effect_obj.h"
#include "platform/archive.h"

// VERSIONABLE_SCHEMA lets the archive pass objects stored under another schema number to Serialize
// instead of refusing them; Serialize then tells the forms apart by its own version byte.
IMPLEMENT_SERIAL(CSoundtrackObj, CSymbolObj, VERSIONABLE_SCHEMA | CSoundtrackObj::kSchema)

namespace {

// The library item of that name: a sound of the current kind or of the
// older one.
CDorvoObj* FindSoundItem(CDorvoObj* node, const CString& name) {
  CDorvoObj* root = node ? node->GetDocObj() : nullptr;
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  CDorvoObj* library = doc ? doc->GetLibrary() : nullptr;
  if (!library || name.IsEmpty()) return nullptr;
  return library->FindChildByName(name, nullptr);
}

}  // namespace

CSoundtrackObj::~CSoundtrackObj() { ReleaseStrayItem(); }

// The parent decides who owns the read item: with one, it belongs to that parent and just the
// pointer is dropped; without one, it is deleted here. The pointer is cleared first, so a repeated
// call finds nothing to free.
void CSoundtrackObj::ReleaseStrayItem() {
  CDorvoObj* item = m_readItem;
  m_readItem = nullptr;
  if (item && !item->GetParent()) {
    item->DeleteContents();
    CDorvoObj::DeleteLater(item);
  }
}

CDorvoObj* CSoundtrackObj::TakeReadItem() {
  CDorvoObj* item = m_readItem;
  m_readItem = nullptr;
  // Ownership passes to the caller, so the destructor no longer frees the item.
  return item && !item->GetParent() ? item : nullptr;
}

void CSoundtrackObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CSymbolObj::DeleteContents();
  ReleaseStrayItem();
  m_queue.clear();
}

void CSoundtrackObj::Enqueue(const CString& sound, int start, int end) { m_queue.push_back({sound, start, end}); }

// Asking changes the queue. With A on frames 1 to 10 and B on 11 to 20, asking for frame 15 erases
// A and returns B; asking for frame 5 afterwards gives the default sound, since A is gone.
CString CSoundtrackObj::GetItemAt(int frame) {
  for (size_t round = 0, remaining = m_queue.size(); round < remaining && !m_queue.empty();) {
    const SQueued& front = m_queue.front();
    if (frame > front.end) {
      m_queue.erase(m_queue.begin());
      --remaining;
      continue;
    }
    if (front.start <= frame) return front.sound;
    ++round;
  }
  return m_soundName;
}

// Loading has to mirror the field order of each stored form. Version 0 holds a name; version 1 a
// name and a number; version 2 a number and the library item itself, from which the name is taken.
// Storing writes version 2.
void CSoundtrackObj::Serialize(CArchive& ar) {
  CSymbolObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (ar.IsStoring()) {
    IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
    ar << kSchema << DWORD(doc && doc->GetCurrentUndoState() ? 1 : 0);
    ar.WriteObject(FindSoundItem(this, m_soundName));
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  // An object loaded a second time would otherwise lose track of the stray item from its first
  // load.
  ReleaseStrayItem();
  m_soundName.Empty();
  if (v < 2) {
    CString name;
    ar >> name;
    SetName(name);
    m_soundName = name;
  }
  if (v >= 1) {
    DWORD unused = 0;
    ar >> unused;
  }
  if (v >= 2) {
    bool created = false;
    CObject* item = ar.ReadObject(nullptr, &created);
    auto* content = dynamic_cast<CDorvoObj*>(item);
    if (item && !content) {
      // An object that this read did not create was met earlier in the archive and may be in use
      // elsewhere, so it is left alone before the exception.
      if (created) delete item;
      AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    }
    if (content) {
      m_soundName = content->GetName();
      // The library of the same archive adopts the item when it lists it.
      if (created) m_readItem = content;
    }
  }
}

CDorvoObj* CSoundtrackObj::MakeAudioFromSoundtrack(CDorvoObj* soundContent) {
  ReleaseStrayItem();
  if (m_soundName.IsEmpty()) return nullptr;
  if (soundContent && soundContent->GetName() != m_soundName) return nullptr;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  // A given item was already checked against the stored name; without one the name is looked up in
  // the library, so a soundtrack outside a document yields null.
  CDorvoObj* item = soundContent ? soundContent : (doc ? doc->FindLibraryMedia(m_soundName) : nullptr);
  if (!item || !item->GetMediaCoreOfItem().GetPointer()) return nullptr;
  auto* audio = new CAudioObj(GetParentObj());
  audio->AssignName(GetName());
  audio->SetParent(GetParentObj());
  audio->SetLibraryName(item->GetName());
  // The object normally finds its sound by library name. When no name took hold, it holds the
  // media core directly.
  if (audio->GetLibraryName().IsEmpty()) audio->SetOwnCore(item->GetMediaCoreOfItem());
  // The first effect's frames: when the sound starts and how long it lasts.
  CEffectList& effects = GetEffectList();
  const POSITION head = effects.GetChildren().GetHeadPosition();
  // Later effects are not looked at, and a soundtrack without effects gives a sound object with no
  // move effect.
  if (auto* first = head ? DYNAMIC_DOWNCAST(CEffectObj, effects.GetChildAt(head)) : nullptr) {
    CEffectList& list = audio->GetEffectList();
    if (CEffectObj* move = ::CreateEffectForCommand(kCommandMoveEffect, &list)) {
      move->SetStartFrame(first->GetStartFrame());
      move->SetDuration(first->GetDuration());
      list.AddChildTail(move);
    }
  }
  return audio;
}
