// The library sound and video item: its stored forms, equivalence, the
// opening of media files, naming, thumbnail, script properties and the
// linkage kept by its media character.
#include "media/media_content_obj.h"

#include "base/content/content_archive.h"
#include "base/content/object_stream.h"
#include "components/values/qj_value.h"
#include "imaging/pixel_ops.h"
#include "media/media_character.h"
#include "media/media_obj.h"
#include "media/media_open.h"
#include "media/sound_content_objs.h"
#include "model/archive_document.h"
#include "model/doc_root.h"
#include "platform/archive.h"
#include "platform/canvas.h"
#include "platform/file.h"
#include "platform/resources.h"

// Manages one handle, m_core, through the item's life: NewCore, SetCore and Serialize fill it and
// then call AdoptCore, which makes this item the owner and passes on its document. ShareCore fills
// it without that step. Opening a file reads into a separate media object, copies the result into
// the character and then names the item. Queries and linkage calls read through the handle and
// fall back to plain defaults when it is empty.
IMPLEMENT_SERIAL(CMediaContentObj, CContentObj, VERSIONABLE_SCHEMA | CMediaContentObj::kSchema)

namespace {

constexpr UINT kMediaCopyName = 6065;
constexpr UINT kMediaCopyNumberedName = 6064;

// Null when the object is null, has no root, or its root is not a document root. Callers test the
// result, because an item can exist outside a document.
IDocRoot* MediaDocOf(const CDorvoObj* object) {
  CDorvoObj* root = object ? object->GetDocObj() : nullptr;
  return root ? root->AsDocRoot() : nullptr;
}

}  // namespace

CMediaContentObj::CMediaContentObj() { NewCore(); }

// The core has to exist first: the linkage setters below write into it and do nothing while the
// handle is empty.
CMediaContentObj::CMediaContentObj(const CSoundObj& old) {
  NewCore();
  GetCharacter()->ConvertFromSoundObject(old);
  SetName(old.GetName());
  if (old.HasAssetAttributes()) {
    SetAssetEnabled(old.IsAssetEnabled());
    SetAssetName(old.GetAssetName());
    SetAssetClassName(old.GetAssetClassName());
    SetImportEnabled(old.IsImportEnabled());
    SetAssetSwfFile(old.GetAssetSwfFile());
    SetAssetImportName(old.GetAssetImportName());
  }
}

// Other holders of the handle can keep the character alive after the item is gone, so its owner
// pointer must not go on naming this item. The test leaves the owner alone when it is someone
// else, as after ShareCore.
CMediaContentObj::~CMediaContentObj() {
  if (CMediaCore* core = m_core.GetPointer())
    if (core->GetOwner() == this) core->SetOwner(nullptr);
  m_core.Reset();
}

// Needed after each change of m_core that makes the item the owner. If the item has no document,
// the character keeps the one it had.
void CMediaContentObj::AdoptCore() {
  if (CMediaCore* core = m_core.GetPointer()) {
    core->SetParent(nullptr);
    core->SetOwner(this);
    if (auto* character = dynamic_cast<CMediaCharacter*>(core))
      if (IDocRoot* doc = MediaDocOf(this)) character->SetDocument(doc);
  }
}

// An item outside a document passes null here; SetParent hands over the document once there is
// one.
void CMediaContentObj::NewCore() {
  auto* character = new CMediaCharacter(MediaDocOf(this));
  m_core = CSmartHandle<CMediaCore>(character);
  AdoptCore();
  character->LoadDefaults();
}

void CMediaContentObj::ResetContents(bool resetScriptObjects) {
  CContentObj::ResetContents(resetScriptObjects);
  NewCore();
}

// A second call returns at once. Afterwards m_core is empty, so GetCharacter gives null and the
// queries give their defaults until a core is set again.
void CMediaContentObj::DeleteContents() {
  if (IsContentsDeleted()) return;
  CContentObj::DeleteContents();
  if (CMediaCore* core = m_core.GetPointer()) {
    core->SetParent(nullptr);
    if (core->GetOwner() == this) core->SetOwner(nullptr);
  }
  m_core.Reset();
}

// Null for an empty handle and also for a core of another class, so callers have to test it.
CMediaCharacter* CMediaContentObj::GetCharacter() const { return dynamic_cast<CMediaCharacter*>(m_core.GetPointer()); }

bool CMediaContentObj::HasAudio() const {
  const CMediaCharacter* c = GetCharacter();
  return c && c->GetMedia().HasAudio();
}

bool CMediaContentObj::HasVideo() const {
  const CMediaCharacter* c = GetCharacter();
  return c && c->HasVideo();
}

void CMediaContentObj::SetCore(const CSmartHandle<CMediaCore>& core) {
  m_core = core;
  AdoptCore();
}

// Without AdoptCore the owner stays as it was, which is why the destructor compares the owner
// before clearing it.
void CMediaContentObj::ShareCore(const CSmartHandle<CMediaCore>& core) { m_core = core; }

void CMediaContentObj::SetCoreAndName(const CSmartHandle<CMediaCore>& core) {
  SetCore(core);
  const CString path = GetMediaFileName();
  if (!path.IsEmpty()) NameAfterFile(path);
}

CString CMediaContentObj::GetMediaFileName() const {
  const CMediaCharacter* c = GetCharacter();
  return c ? c->GetMedia().GetPath() : CString();
}

// EditMedia is asked for only when the path differs. With no character the name is dropped.
void CMediaContentObj::SetMediaFileName(const CString& name) {
  CMediaCharacter* c = GetCharacter();
  if (c && c->GetMedia().GetPath() != name) c->EditMedia().SetPath(name);
}

UINT CMediaContentObj::OpenFile(const CString& path, bool withVideo) {
  if (path.IsEmpty()) return kMediaNotSupported;
  // Read into a media object of its own first, so that a file that cannot
  // be read leaves the item as it was.
  CMediaObj fresh;
  if (const UINT error = OpenMediaFile(fresh, path.ToUtf8(), withVideo)) return error;
  // A file that opens but yields neither sound nor picture is refused too, still before the item
  // is touched.
  if (!fresh.HasAudio() && !fresh.HasVideo()) return kMediaNotSupported;
  // GetMediaFileName reads the path from the media, so it is set on the fresh object ahead of the
  // copy.
  fresh.SetPath(path);
  // After DeleteContents there is no character; NewCore supplies one, so the pointer below is not
  // null.
  if (!GetCharacter()) NewCore();
  CMediaCharacter* character = GetCharacter();
  character->EditMedia().Copy(fresh);
  character->ShareIdenticalMedia();
  character->TakeSettingsFromSource();
  NameAfterFile(path);
  SetModifiedUp();
  return 0;
}

// OpenFile reports success as 0, hence the comparison. Kind 1 passes withVideo as false.
bool CMediaContentObj::ImportFile(const CString& path, int kind) { return OpenFile(path, kind != 1) == 0; }

// A name already given is kept. With siblings "song" and "song_Copy", n = 1 finds "song" taken and
// tries "song_Copy", n = 2 finds that taken and tries "song_Copy_2", and n = 3 finds it free and
// stops. Without a parent there are no siblings to check and the title is used as it is.
void CMediaContentObj::NameAfterFile(const CString& path) {
  if (!GetName().IsEmpty()) return;
  const CString base = CFile::TitleOfPath(path);
  CString candidate = base;
  if (CDorvoObj* parent = GetParent()) {
    for (int n = 1;; ++n) {
      CDorvoObj* taken = parent->FindChildByName(candidate, nullptr);
      if (!taken || taken == this) break;
      candidate = n == 1 ? FormatString(kMediaCopyName, base) : FormatString(kMediaCopyNumberedName, base, n);
    }
  }
  SetName(candidate);
}

// Two handles with the same index hold the same character, so the comparison of contents is
// skipped. Otherwise both must hold a core; one filled and one empty handle are not equivalent.
bool CMediaContentObj::IsEquivalentTo(const CDorvoObj* other) const {
  if (other == this) return true;
  const auto* o = DYNAMIC_DOWNCAST(CMediaContentObj, other);
  if (!o || !CContentObj::IsEquivalentTo(other)) return false;
  if (m_core.GetIndex() == o->m_core.GetIndex()) return true;
  return m_core.GetPointer() && o->m_core.GetPointer() && m_core->IsEqual(o->m_core.GetPointer());
}

// The base call comes first because the document is looked up from the item's new place. If none
// is found, the character keeps its earlier document.
void CMediaContentObj::SetParent(CDorvoObj* parent) {
  CContentObj::SetParent(parent);
  if (auto* character = GetCharacter())
    if (IDocRoot* doc = MediaDocOf(this)) character->SetDocument(doc);
}

bool CMediaContentObj::GetScriptProperty(const CString& name, CQJValue& out) {
  // A library item tells what its media holds: a video (with or without
  // sound) or a sound alone.
  if (name == u"isSound") {
    // A video with sound answers false here, and an item without media answers false to both
    // isSound and isVideo.
    out = CQJValue(HasAudio() && !HasVideo());
    return true;
  }
  if (name == u"isVideo") {
    out = CQJValue(HasVideo());
    return true;
  }
  if (name == u"filename") {
    out = CQJValue(GetMediaFileName());
    return true;
  }
  return CContentObj::GetScriptProperty(name, out);
}

// Video is tested first, so a film with a sound track gets the video icon; 0 means the item has no
// media.
int CMediaContentObj::GetIconId() const { return HasVideo() ? 735 : HasAudio() ? 518 : 0; }

int CMediaContentObj::GetImageIndex() const { return HasVideo() ? 4 : HasAudio() ? 5 : 19; }

// Falls back to the icon for a sound, for a video without a preview picture, and for an empty
// picture or target rectangle. The picture is borrowed from the media and not freed here.
int CMediaContentObj::DrawItem(CCanvas& dc, const CRect& rect, int flags) {
  const CMediaCharacter* c = GetCharacter();
  const std::vector<DWORD>* picture = nullptr;
  int width = 0, height = 0;
  if (c && c->HasVideo()) picture = c->GetMedia().GetPreviewPicture(width, height);
  if (!picture || width <= 0 || height <= 0 || rect.right <= rect.left || rect.bottom <= rect.top)
    return DrawIcon(dc, rect, flags);
  DrawPixels(picture->data(), width, height, dc, rect, true, true, false);
  return 18;
}

void CMediaContentObj::Serialize(CArchive& ar) {
  // The archive's document takes precedence; the item's own root serves when the archive names
  // none.
  CDorvoObj* root = GetArchiveDocRoot(ar);
  if (!root) root = GetDocObj();
  if (ar.IsLoading()) ResetForDocument(root);
  CContentObj::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  IDocRoot* doc = root ? root->AsDocRoot() : nullptr;
  if (ar.IsStoring()) {
    // The flag after the version tells whether an undo state was open while storing. Loading reads
    // it to keep its place in the stream and does not use the value.
    ar << kSchema << DWORD(doc && doc->GetCurrentUndoState() ? 1 : 0);
    ar.WriteObject(m_core.GetPointer());
    return;
  }
  const BYTE v = ReadSchemaVersion(ar, kSchema);
  if (v >= 2) {
    DWORD shared = 0;
    ar >> shared;
    CMediaCore* core = static_cast<CMediaCore*>(ar.ReadObject(RUNTIME_CLASS(CMediaCore)));
    // Lets go of the character the item held before loading, so that the one just read takes its
    // place.
    m_core.Reset();
    AttachReadContent(ar, m_core, core);
  } else {
    // The first form kept the sound settings in the item and its media
    // object beside them.
    LONG unused = 0, defineFrame = 1, compression = 0, adpcmBits = 0, rateIndex = 0;
    BYTE sound8Bit = 0, mono = 0, useLame = 0;
    // The order and widths are the stored layout: five LONGs and three BYTEs, 23 bytes in all,
    // ahead of the media object. The first LONG is read just to step over it.
    ar >> unused >> defineFrame >> compression >> adpcmBits >> rateIndex >> sound8Bit >> mono >> useLame;
    auto* media = static_cast<CMediaObj*>(ar.ReadObject(RUNTIME_CLASS(CMediaObj)));
    if (!GetCharacter()) NewCore();
    CMediaCharacter* character = GetCharacter();
    // The stored media may be null; the settings below are still applied. Otherwise its contents
    // are copied into the character's own media and the object read is deleted here.
    if (media) {
      character->EditMedia().Copy(*media);
      delete media;
      character->ShareIdenticalMedia();
    }
    character->SetDefineFrame(int(defineFrame));
    character->SetCompression(int(compression));
    character->SetAdpcmBits(int(adpcmBits));
    character->SetSampleRateIndex(int(rateIndex));
    character->SetSound8Bit(sound8Bit != 0);
    character->SetMono(mono != 0);
    character->SetUseLame(useLame != 0);
  }
  // Both forms end here, since a character read from the archive has yet to get this item as its
  // owner and its document.
  AdoptCore();
}

// ---- linkage, kept by the character -------------------------------------------------------------

bool CMediaContentObj::IsAssetEnabled() const { return m_core.GetPointer() && m_core->IsAssetEnabled(); }
// Like the other linkage setters, this does nothing when the handle is empty, so a value set then
// is lost.
void CMediaContentObj::SetAssetEnabled(bool on) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetAssetEnabled(on);
}
CString CMediaContentObj::GetAssetName() const { return m_core.GetPointer() ? m_core->GetAssetName() : CString(); }
void CMediaContentObj::SetAssetName(const CString& name) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetAssetName(name);
}
// Without a core the answer is frame 1, the same value loading starts from for the first stored
// form.
int CMediaContentObj::GetDefineFrame() const { return m_core.GetPointer() ? m_core->GetDefineFrame() : 1; }
void CMediaContentObj::SetDefineFrame(int frame) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetDefineFrame(frame);
}
CString CMediaContentObj::GetAssetClassName() const {
  return m_core.GetPointer() ? m_core->GetAssetClassName() : CString();
}
void CMediaContentObj::SetAssetClassName(const CString& name) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetAssetClassName(name);
}
bool CMediaContentObj::IsImportEnabled() const { return m_core.GetPointer() && m_core->IsImportEnabled(); }
void CMediaContentObj::SetImportEnabled(bool on) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetImportEnabled(on);
}
CString CMediaContentObj::GetAssetSwfFile() const {
  return m_core.GetPointer() ? m_core->GetAssetSwfFile() : CString();
}
void CMediaContentObj::SetAssetSwfFile(const CString& file) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetAssetSwfFile(file);
}
CString CMediaContentObj::GetAssetImportName() const {
  return m_core.GetPointer() ? m_core->GetAssetImportName() : CString();
}
void CMediaContentObj::SetAssetImportName(const CString& name) {
  if (CMediaCore* c = m_core.GetPointer()) c->SetAssetImportName(name);
}
// False without a core; otherwise the character's own result is passed on.
bool CMediaContentObj::WriteAssetDefinition(CSwf* swf, int flags) {
  CMediaCore* c = m_core.GetPointer();
  return c && c->WriteAssetDefinition(swf, flags);
}
