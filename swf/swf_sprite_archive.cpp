// The movie-document archive forms of the action tags, imported sprites and
// frame lists.
#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "swf/control_tags.h"
#include "swf/swf_sprite.h"

namespace {

constexpr BYTE kDoActionVersion = 1;
constexpr BYTE kDoInitActionVersion = 1;
constexpr BYTE kDefineSpriteVersion = 1;
constexpr BYTE kDisplayListVersion = 1;

// An action's payload has a 16-bit length in SWF.
constexpr DWORD_PTR kMaxPayload = 0xFFFF;


void StoreFrames(CArchive& ar, const std::vector<CFrame*>& frames) {
  ar.WriteCount(frames.size());
  for (const CFrame* frame : frames) ar.WriteObject(frame);
}

// Frames belong to one list: a reference to a frame read before is damage.
// Frames already read stay in the list when a later one fails.
void LoadFrames(CArchive& ar, std::vector<CFrame*>& frames, CChild* parent) {
  const DWORD_PTR count = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < count; ++i) {
    bool created = false;
    CObject* object = ar.ReadObject(RUNTIME_CLASS(CFrame), &created);
    if (!object || !created) AfxThrowArchiveException(CArchiveException::badIndex, CString());
    auto* frame = static_cast<CFrame*>(object);
    frame->SetParent(parent);
    frames.push_back(frame);
  }
}

}  // namespace

void SerializeActionRecords(CArchive& ar, CActionRecords& records) {
  if (ar.IsStoring()) {
    ar.WriteCount(records.size());
    for (const CActionRecord& r : records) {
      ar << r.code;
      ar.WriteCount(r.data.size());
      if (!r.data.empty()) ar.Write(r.data.data(), UINT(r.data.size()));
    }
    return;
  }
  records.clear();
  // A record takes at least its code and its payload count.
  const DWORD_PTR count = ar.ReadCountFor(3);
  records.resize(count);
  for (CActionRecord& r : records) {
    ar >> r.code;
    const DWORD_PTR n = ar.ReadCountFor(1);
    if (n > kMaxPayload) AfxThrowArchiveException(CArchiveException::genericException, CString());
    r.data.resize(n);
    if (n) ar.Read(r.data.data(), UINT(n));
  }
}

void CDoAction::Serialize(CArchive& ar) {
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kDoActionVersion;
  } else {
    ReadSchemaVersion(ar, kDoActionVersion);
  }
  SerializeActionRecords(ar, m_records);
}

void CDoInitAction::Serialize(CArchive& ar) {
  CDoAction::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kDoInitActionVersion << m_nSpriteId;
    return;
  }
  ReadSchemaVersion(ar, kDoInitActionVersion);
  ar >> m_nSpriteId;
}

void CDefineSprite::Serialize(CArchive& ar) {
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kDefineSpriteVersion;
    StoreFrames(ar, m_frames);
    return;
  }
  ReadSchemaVersion(ar, kDefineSpriteVersion);
  DeleteFrames();
  m_counters = SSwfImportCounters();
  LoadFrames(ar, m_frames, this);
}

void CDisplayList::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kDisplayListVersion;
    StoreFrames(ar, m_frames);
    return;
  }
  ReadSchemaVersion(ar, kDisplayListVersion);
  for (CFrame* f : m_frames) delete f;
  m_frames.clear();
  LoadFrames(ar, m_frames, this);
}
