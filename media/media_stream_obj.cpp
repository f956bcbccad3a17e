/*
 * A symbol object that plays a media core, either its own or that of a library item it finds by
 * name. GetMediaCore decides between them at each call, and the other methods go through it to
 * learn what is played; a library core that is found replaces the own one, and giving up the name
 * turns the played core into the own one. Serialize also reads the older layouts, and
 * WriteStreamSprite exports the object as a sprite with its sound spread over the frames.
 */
#include "media/media_stream_obj.h"

#include <cmath>

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "media/sound_stream_builder.h"
#include "platform/archive.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CMediaStreamObj, CSymbolObj, VERSIONABLE_SCHEMA | CMediaStreamObj::kSchema)

CMediaStreamObj::~CMediaStreamObj() { m_ownCore.Reset(); }

void CMediaStreamObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CSymbolObj::DeleteContents();
  // Other handles may keep the core alive, so its links back to this object are cut before the
  // handle is let go; otherwise the core could point to a deleted owner.
  if (CMediaCore* core = m_ownCore.GetPointer()) {
    core->SetParent(nullptr);
    core->SetOwner(nullptr);
  }
  m_ownCore.Reset();
}

void CMediaStreamObj::SetOwnCore(const CSmartHandle<CMediaCore>& core) {
  m_ownCore = core;
  if (CMediaCore* c = m_ownCore.GetPointer()) {
    c->SetParent(nullptr);
    c->SetOwner(this);
  }
}

// Although const, this changes the object: a name whose item is gone is emptied, and once the
// library core is found the own one is released. Without a document, or when the item has no core,
// the name stays and the own core is answered.
CSmartHandle<CMediaCore> CMediaStreamObj::GetMediaCore(bool ownOnly) const {
  CSmartHandle<CMediaCore> result = m_ownCore;
  if (ownOnly || m_libraryName.IsEmpty()) return result;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!doc) return result;
  CDorvoObj* item = doc->FindLibraryMedia(m_libraryName);
  if (!item) {
    m_libraryName.Empty();
    return result;
  }
  CSmartHandle<CMediaCore> libraryCore = item->GetMediaCoreOfItem();
  if (libraryCore.GetPointer()) {
    m_ownCore.Reset();
    return libraryCore;
  }
  return result;
}

bool CMediaStreamObj::UsesMediaCore(const CSmartHandle<CMediaCore>& content) {
  // Index 0 does not count as a match, so an object without a core does not claim to use an empty
  // handle.
  return GetMediaCore(false).GetIndex() == content.GetIndex() && content.GetIndex() != 0;
}

bool CMediaStreamObj::ReleaseLibraryCore(const CSmartHandle<CMediaCore>& core) {
  if (GetMediaCore(false).GetIndex() != core.GetIndex()) return false;
  // Dropping the name makes the object keep the core as its own. When no name is set this changes
  // nothing, and the answer is still true.
  SetLibraryName(CString());
  return true;
}

void CMediaStreamObj::SetLibraryName(const CString& name) {
  if (name == m_libraryName) return;
  CDorvoObj* root = GetDocObj();
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (!name.IsEmpty()) {
    // With a document, a name that leads to no core is refused without any change or notice.
    // Without one it is taken unchecked, and GetMediaCore looks it up later.
    if (doc) {
      CDorvoObj* item = doc->FindLibraryMedia(name);
      if (!item || !item->GetMediaCoreOfItem().GetPointer()) return;
    }
    m_libraryName = name;
  } else {
    // The object goes on with what it played: a private copy when the media
    // subsystem can copy cores, else the core itself.
    CSmartHandle<CMediaCore> current = GetMediaCore(false);
    // The core has to be fetched before the name is emptied: afterwards GetMediaCore would answer
    // only the own core, which the lookup may have released.
    m_libraryName.Empty();
    if (current.GetPointer() && current.GetIndex() != m_ownCore.GetIndex()) SetOwnCore(current);
  }
  NotifyChanged();
}

bool CMediaStreamObj::IsExportTarget(CSwf* writer) {
  if (CSymbolObj::IsExportTarget(writer)) return true;
  CSymbolObj* parent = GetParentSymbol();
  return parent && parent->IsPlainSymbolObj();
}

void CMediaStreamObj::Serialize(CArchive& ar) {
  CSymbolObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << LONG(0);
    ar.WriteObject(m_ownCore.GetPointer());
    ar << m_libraryName;
    return;
  }
  // Fields of older versions are read even when their values are dropped, in stored order, since
  // skipping one would misplace whatever follows. Version 5, for example, holds a LONG, an object,
  // 10 bytes, a WORD and a DWORD, and neither core nor library name.
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  m_ownCore.Reset();
  m_libraryName.Empty();
  if (v <= 1) {
    CString name;
    ar >> name;
    SetName(name);
  }
  if (v >= 1 && v <= 5) {
    LONG dropped = 0;
    ar >> dropped;
  }
  if (v >= 2 && v <= 5) {
    // An old library item object: its class belongs to the media subsystem.
    bool created = false;
    CObject* item = ar.ReadObject(nullptr, &created);
    // Only an object created by this very read is disposed of; one the archive had already read is
    // in use elsewhere.
    if (created) {
      if (auto* o = dynamic_cast<CDorvoObj*>(item)) {
        DeleteLater(o);
      } else {
        delete item;
      }
    }
  }
  if (v >= 3 && v <= 5) {
    BYTE settings[10];
    ar.Read(settings, sizeof settings);
  }
  if (v == 4 || v == 5) {
    WORD rate = 0;
    ar >> rate;
  }
  if (v == 5) {
    DWORD colour = 0;
    ar >> colour;
  }
  if (v >= 6) {
    LONG dropped = 0;
    ar >> dropped;
    CMediaCore* core = static_cast<CMediaCore*>(ar.ReadObject(RUNTIME_CLASS(CMediaCore)));
    AttachReadContent(ar, m_ownCore, core);
    if (core) {
      core->SetParent(nullptr);
      // A core whose owner is a content object keeps it; any other gets this object as owner.
      if (!core->GetOwner() || !core->GetOwner()->IsContentObj()) core->SetOwner(this);
    }
    ar >> m_libraryName;
  }
}

// Rounds up, so that a partly filled last frame counts: 12.2 gives 13. The result stays within 0
// to 65535, the range of a sprite's 16-bit frame count, and a negative or NaN count gives 0.
int CMediaStreamObj::AudioFrameCount(const CMediaCore& core) {
  const double count = std::ceil(core.GetAudioFrameCount());
  return count > 0 && count < 65535 ? int(count) : (count >= 65535 ? 65535 : 0);
}

bool CMediaStreamObj::WriteStreamSprite(CSwf& writer, int frames, bool withAudio,
                                        const std::function<void(int)>& drawFrame) {
  // The writer's buffer and frame selection are remembered, because the sprite goes to another
  // stream; they are put back once its tag is closed.
  const int kind = writer.GetCurrentBufferKind(), selected = writer.GetCurrentFrameSelection();
  writer.SelectStream(GetPreloadMode(), -1);
  const int id = BeginExportTag(writer, frames);
  {
    CSoundStreamBuilder builder(*this);
    if (IDocRoot* document = GetDocRootInterface())
      builder.UseCache(document->GetMediaCache(), GetExportSource()->GetObjectId().GetSerial());
    // The stream head has to come before the first sound block. Within a frame the sound block
    // goes first, then the drawing, then the tag that ends it.
    if (withAudio) builder.WriteStreamHead(&writer);
    for (int f = 0; f < frames; ++f) {
      if (withAudio) builder.WriteFrameBlock(&writer, f);
      if (drawFrame) drawFrame(f);
      if (f + 1 < frames) {
        writer.WriteShowFrame();
      } else {
        // The last frame gets a stop action (0x07, then 0 to end the list) so that the sprite does
        // not loop. With 3 frames, two ShowFrame tags are written here and the stop goes into the
        // third.
        writer.BeginTag(SwfTag::kDoAction);
        writer.WriteU8(0x07);
        writer.WriteU8(0);
        writer.EndTag();
      }
    }
  }
  const int written = EndExportTag(writer, id, frames);
  writer.SelectBufferOf(kind, selected);
  // The steps from here on use the id EndExportTag answers, not the one BeginExportTag gave.
  GetPlaceInfo().characterId = GetPlaceInfo().firstAltId = written;
  writer.AddNamedId(written, GetName());
  SetExportIds(written, GetEventsSpriteId());
  WriteLinkage(writer);
  return true;
}
