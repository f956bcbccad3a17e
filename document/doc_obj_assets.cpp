// The root's walks over everything the movie holds: shared content in the
// scenes, in an open symbol editor and in the library, and the modified
// mark that drops cached renderings.
#include "document/content_list.h"
#include "document/doc_obj.h"
#include "media/media_character.h"
#include "media/media_stream_obj.h"
#include "model/sprite_obj.h"

namespace {

// Runs `walk` over the scenes, then over the symbol editor's children (the
// root's child list follows its symbol-editing flag); answers whether
// either walk answered true.
template <class F>
bool DoubleWalk(CDocObj& root, F walk) {
  const bool editing = root.IsEditingSymbol();
  root.SetEditingSymbol(false);
  const bool inScenes = walk();
  root.SetEditingSymbol(true);
  const bool inEditor = walk();
  root.SetEditingSymbol(editing);
  return inScenes || inEditor;
}

// Marks the media cache entries of `object` and of everything under it.
void MarkMediaCacheUsers(MediaCache& cache, CDorvoObj& object) {
  if (auto* placed = dynamic_cast<CMediaStreamObj*>(&object)) {
    CSmartHandle<CMediaCore> core = placed->GetMediaCore();
    if (auto* media = dynamic_cast<CMediaCharacter*>(core.GetPointer()))
      cache.SetUsedFor(placed->GetObjectId().GetSerial(), media->GetObjectId().GetSerial(), true);
  }
  const CDorvoObjList& children = object.GetChildren();
  for (POSITION pos = children.GetHeadPosition(); pos;)
    if (CDorvoObj* child = children.GetNext(pos)) MarkMediaCacheUsers(cache, *child);
}

}  // namespace

void CDocObj::RemoveFromMediaCache(int kind, CDorvoObj* object) {
  if (object) m_mediaCache.RemoveObject(kind, object->GetObjectId().GetSerial());
}

std::vector<MediaCache::Key> CDocObj::KeepUsedMediaCache() {
  if (m_mediaCache.IsEmpty()) return {};
  DoubleWalk(*this, [&] {
    const CDorvoObjList& children = GetChildren();
    for (POSITION pos = children.GetHeadPosition(); pos;)
      if (CDorvoObj* child = children.GetNext(pos)) MarkMediaCacheUsers(m_mediaCache, *child);
    return false;
  });
  if (m_pLibrary) MarkMediaCacheUsers(m_mediaCache, *m_pLibrary);
  m_mediaCache.RemoveUnused();
  return m_mediaCache.SaveKeys();
}

#define KOVRIN_ROOT_ASSET_WALK(Uses, Replace, Core)                                               \
  bool CDocObj::Uses(const CSmartHandle<Core>& content) {                                         \
    if (DoubleWalk(*this, [&] { return CDorvoObj::Uses(content); })) return true;                 \
    return m_pLibrary && m_pLibrary->Uses(content);                                               \
  }                                                                                               \
  void CDocObj::Replace(const CSmartHandle<Core>& content, bool deleteUsers) {                    \
    DoubleWalk(*this, [&] {                                                                       \
      CDorvoObj::Replace(content, deleteUsers);                                                   \
      return false;                                                                               \
    });                                                                                           \
    if (m_pLibrary) m_pLibrary->Replace(content, deleteUsers);                                    \
  }

KOVRIN_ROOT_ASSET_WALK(UsesBitsJPEG, ReplaceBitsJPEG, CBitsJPEG)
KOVRIN_ROOT_ASSET_WALK(UsesGradient, ReplaceGradient, CGradient)
KOVRIN_ROOT_ASSET_WALK(UsesSolidColor, ReplaceSolidColor, CSolidColor)
KOVRIN_ROOT_ASSET_WALK(UsesStrokeStyle, ReplaceStrokeStyle, CStrokeStyle)
KOVRIN_ROOT_ASSET_WALK(UsesMediaCore, ReplaceMediaCore, CMediaCore)
KOVRIN_ROOT_ASSET_WALK(UsesFontStyleCore, ReplaceFontStyleCore, CFontStyleCore)

#undef KOVRIN_ROOT_ASSET_WALK

void CDocObj::SetModifiedUp() {
  // Clips that follow the movie's soundtrack settings and every graphic's
  // cached frames are made again.
  DoubleWalk(*this, [&] {
    const CDorvoObjList& scenes = GetChildren();
    for (POSITION pos = scenes.GetHeadPosition(); pos;) {
      CDorvoObj* scene = scenes.GetNext(pos);
      if (!scene) continue;
      const CDorvoObjList& objects = scene->GetChildren();
      for (POSITION at = objects.GetHeadPosition(); at;) {
        CDorvoObj* object = objects.GetNext(at);
        if (auto* clip = DYNAMIC_DOWNCAST(CSpriteObj, object)) {
          if (clip->GetUseParentSettings()) clip->SetModifiedUp();
        } else if (object && object->IsGraphicObj()) {
          RemoveFromMediaCache(0, object);
        }
      }
    }
    return false;
  });
  SetModified();
  SetModifiedFlag(true);
  RemoveFromMediaCache(0, this);
  RemoveFromMediaCache(1, this);
}
