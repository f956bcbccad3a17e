// The movie-document archive form of the SWF tag bases: every record writes
// its base part first, then one version byte and its own fields.
#include <memory>

#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "swf/format/swf_tag.h"

namespace {

constexpr BYTE kChildVersion = 2;
constexpr BYTE kTagVersion = 1;
constexpr BYTE kCharacterVersion = 5;

// A failed load leaves SWF records behind: a character that no tag holds
// and no movie object owns, or another record without a parent tag, is
// deleted; the others go with their owners.
bool DisposeSwfRecord(CObject* object) {
  if (auto* character = dynamic_cast<CCharacter*>(object)) {
    if (!character->GetParent() && !character->GetOwner()) delete character;
    return true;
  }
  if (auto* child = dynamic_cast<CChild*>(object)) {
    if (!child->GetParent()) delete child;
    return true;
  }
  return false;
}

const bool g_disposerRegistered = (CLoadFailObjs::RegisterDisposer(&DisposeSwfRecord), true);

}  // namespace

CChild::~CChild() { CLoadFailObjs::Forget(this); }

void CChild::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kChildVersion;
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kChildVersion);
  // Older documents stored the parent; it is known from the owner now. A
  // parent is always one read before; an object made here belongs to no one
  // and goes with the archive.
  if (version < 2) {
    bool created = false;
    CObject* parent = ar.ReadObject(RUNTIME_CLASS(CChild), &created);
    if (created) ar.HoldUntilClosed(std::shared_ptr<CObject>(parent));
  }
}

void CTag::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kTagVersion << WORD(m_nCode);
    return;
  }
  ReadSchemaVersion(ar, kTagVersion);
  WORD code = 0;
  ar >> code;
  m_nCode = code;
}

void CCharacter::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kCharacterVersion << WORD(m_nStoredId) << LONG(m_nPreloadMode);
    ar << BYTE(m_bAssetEnabled ? 1 : 0) << m_strAssetName << LONG(m_nDefineInFrame) << m_strClassName;
    ar << BYTE(m_bImportEnabled ? 1 : 0) << m_strImportName << m_strSwfFile;
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kCharacterVersion);
  WORD id = 0;
  ar >> id;
  m_nId = m_nStoredId = id;
  m_bCompileId = false;
  if (version == 1) {
    LONG dropped = 0;
    ar >> dropped;
  }
  if (version >= 3) {
    LONG mode = 0;
    ar >> mode;
    m_nPreloadMode = mode;
  } else {
    m_nPreloadMode = IsBitmapTagCode(GetCode()) ? 4 : 0;
  }
  // Attributes that the stored version does not carry take their defaults.
  ResetAssetAttributes();
  if (version >= 4) {
    BYTE enabled = 0, importEnabled = 0;
    LONG frame = 1;
    ar >> enabled >> m_strAssetName >> frame;
    if (version >= 5) ar >> m_strClassName;
    ar >> importEnabled >> m_strImportName >> m_strSwfFile;
    m_bAssetEnabled = enabled != 0;
    m_nDefineInFrame = frame;
    m_bImportEnabled = importEnabled != 0;
  }
}
