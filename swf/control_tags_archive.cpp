// The movie-document archive forms of the placement, removal, label, import,
// JPEG-table and frame records. Each writes its base part first, then one
// version byte and its own fields; loading accepts every older version.
#include <algorithm>
#include <memory>

#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "swf/control_tags.h"
#include "swf/format/matrix_record.h"

namespace {

constexpr BYTE kPlaceObjectVersion = 3;
constexpr BYTE kPlaceObject2Version = 5;
constexpr BYTE kRemoveObject2Version = 1;
constexpr BYTE kRemoveObjectVersion = 1;
constexpr BYTE kFreeCharacterVersion = 1;
constexpr BYTE kFrameLabelVersion = 1;
constexpr BYTE kImportAssetVersion = 1;
constexpr BYTE kJPEGTablesVersion = 1;
constexpr BYTE kFrameVersion = 2;

// A quantisation table has 64 entries, a Huffman table at most 256 values;
// anything longer is damage.
constexpr DWORD_PTR kMaxQuantEntries = 64;
constexpr DWORD_PTR kMaxHuffmanValues = 256;


[[noreturn]] void ThrowDamaged() { AfxThrowArchiveException(CArchiveException::genericException, CString()); }

// The three clip-event arrays: flags (32-bit each), key codes (one byte
// each), then the action lists; all three hold one entry per event.
void StoreClipEvents(CArchive& ar, const std::vector<DWORD>& flags, const std::vector<BYTE>& keys,
                     const std::vector<CActionRecords>& actions) {
  ar.WriteCount(flags.size());
  for (DWORD f : flags) ar << f;
  ar.WriteCount(keys.size());
  if (!keys.empty()) ar.Write(keys.data(), UINT(keys.size()));
  ar.WriteCount(actions.size());
  for (const CActionRecords& list : actions) SerializeActionRecords(ar, const_cast<CActionRecords&>(list));
}

void LoadClipEvents(CArchive& ar, std::vector<DWORD>& flags, std::vector<BYTE>& keys,
                    std::vector<CActionRecords>& actions) {
  flags.assign(ar.ReadCountFor(4), 0);
  for (DWORD& f : flags) ar >> f;
  keys.assign(ar.ReadCountFor(1), 0);
  if (!keys.empty()) ar.Read(keys.data(), UINT(keys.size()));
  // An action list takes at least its count (two bytes).
  actions.assign(ar.ReadCountFor(2), CActionRecords());
  for (CActionRecords& list : actions) SerializeActionRecords(ar, list);
  // Readers index the three arrays together.
  if (keys.size() != flags.size() || actions.size() != flags.size()) ThrowDamaged();
}

void SerializeWords(CArchive& ar, std::vector<WORD>& words, DWORD_PTR maxCount) {
  if (ar.IsStoring()) {
    ar.WriteCount(words.size());
    for (WORD w : words) ar << w;
    return;
  }
  const DWORD_PTR n = ar.ReadCountFor(2);
  if (n > maxCount) ThrowDamaged();
  words.assign(n, 0);
  for (WORD& w : words) ar >> w;
}

// A Huffman table: its count array (17 bytes, entry 0 unused) and its values.
void SerializeHuffman(CArchive& ar, CJPEGTables::Huffman& table) {
  if (ar.IsStoring()) {
    ar.WriteCount(17);
    ar.Write(table.counts, 17);
    ar.WriteCount(table.values.size());
    if (!table.values.empty()) ar.Write(table.values.data(), UINT(table.values.size()));
    return;
  }
  if (ar.ReadCountFor(1) != 17) ThrowDamaged();
  ar.Read(table.counts, 17);
  const DWORD_PTR n = ar.ReadCountFor(1);
  if (n > kMaxHuffmanValues) ThrowDamaged();
  table.values.assign(n, 0);
  if (n) ar.Read(table.values.data(), UINT(n));
}

// Placements belong to their frames; one read before may only come back as
// a placement that frames already share.
std::shared_ptr<CPlaceObject> ReadPlacement(CArchive& ar) {
  bool created = false;
  CObject* object = ar.ReadObject(RUNTIME_CLASS(CPlaceObject), &created);
  if (!object) ThrowDamaged();
  auto* placement = static_cast<CPlaceObject*>(object);
  if (created) {
    std::shared_ptr<CPlaceObject> entry(placement);
    // Later references in the same data find it alive.
    ar.HoldUntilClosed(entry);
    return entry;
  }
  std::shared_ptr<CPlaceObject> shared = placement->weak_from_this().lock();
  if (!shared) AfxThrowArchiveException(CArchiveException::badIndex, CString());
  return shared;
}

}  // namespace

// ---- placements ------------------------------------------------------------------------------

void CPlaceObject::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kPlaceObjectVersion;
    m_matrix.Serialize(ar);
    m_pCxform->Serialize(ar);
    ar << m_nCharacterId << m_nDepth << m_nFrame;
    StoreClipEvents(ar, m_clipFlags, m_keyCodes, m_clipActions);
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kPlaceObjectVersion);
  if (version < 2) {
    // The first documents kept the matrix as an SWF MATRIX record.
    CMatrix old;
    old.Serialize(ar);
    m_matrix = old.ToMatrix3();
  } else {
    m_matrix.Serialize(ar);
  }
  m_pCxform->SetParent(this);
  m_pCxform->Serialize(ar);
  ar >> m_nCharacterId >> m_nDepth >> m_nFrame;
  ClearClipEvents();
  if (version >= 3) LoadClipEvents(ar, m_clipFlags, m_keyCodes, m_clipActions);
}

void CPlaceObject2::Serialize(CArchive& ar) {
  CPlaceObject::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kPlaceObject2Version << m_bHasMatrix << m_bHasCxform << m_nRatio << m_nClipDepth << m_strName;
    ar << m_bHasCharacter << m_bMove;
    return;
  }
  const BYTE version = ReadSchemaVersion(ar, kPlaceObject2Version);
  ar >> m_bHasMatrix >> m_bHasCxform >> m_nRatio >> m_nClipDepth >> m_strName;
  m_bHasCharacter = true;
  if (version >= 2) ar >> m_bHasCharacter;
  if (version == 3) {
    // For one version the clip events lived in this part.
    std::vector<DWORD> flags;
    std::vector<BYTE> keys;
    std::vector<CActionRecords> actions;
    LoadClipEvents(ar, flags, keys, actions);
    ClearClipEvents();
    for (size_t i = 0; i < flags.size(); ++i) AddClipEvent(flags[i], keys[i], std::move(actions[i]));
  }
  m_bMove = false;
  if (version >= 5) ar >> m_bMove;
}

// ---- removals, free character, labels, imports -----------------------------------------------

void CRemoveObject2::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kRemoveObject2Version << m_nDepth;
    return;
  }
  ReadSchemaVersion(ar, kRemoveObject2Version);
  ar >> m_nDepth;
}

void CRemoveObject::Serialize(CArchive& ar) {
  CRemoveObject2::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kRemoveObjectVersion << m_nCharacterId;
    return;
  }
  ReadSchemaVersion(ar, kRemoveObjectVersion);
  ar >> m_nCharacterId;
}

void CFreeCharacter::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFreeCharacterVersion << m_nCharacterId;
    return;
  }
  ReadSchemaVersion(ar, kFreeCharacterVersion);
  ar >> m_nCharacterId;
}

void CFrameLabel::Serialize(CArchive& ar) {
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFrameLabelVersion << m_strLabel << m_bNamedAnchor;
    return;
  }
  ReadSchemaVersion(ar, kFrameLabelVersion);
  ar >> m_strLabel >> m_bNamedAnchor;
}

void CImportAssetTag::Serialize(CArchive& ar) {
  CCharacter::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kImportAssetVersion;
    ar.MapObject(this);
    ar << m_strUrl << m_strAssetName;
    return;
  }
  ReadSchemaVersion(ar, kImportAssetVersion);
  ar.MapObject(this);
  ar >> m_strUrl >> m_strAssetName;
}

// ---- JPEG tables -----------------------------------------------------------------------------

void CJPEGTables::Serialize(CArchive& ar) {
  CTag::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kJPEGTablesVersion;
  } else {
    ReadSchemaVersion(ar, kJPEGTablesVersion);
    Clear();
  }
  for (std::vector<WORD>& table : quant) SerializeWords(ar, table, kMaxQuantEntries);
  for (int i = 0; i < 4; ++i) {
    SerializeHuffman(ar, dc[i]);
    SerializeHuffman(ar, ac[i]);
  }
}

// ---- frames ----------------------------------------------------------------------------------

void CFrame::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kFrameVersion;
    ar.MapObject(this);
    ar.WriteCount(m_displayList.size());
    for (const Entry& entry : m_displayList) ar.WriteObject(entry.get());
    SerializeActionRecords(ar, m_actions);
    ar << m_nFrame;
    return;
  }
  ReadSchemaVersion(ar, kFrameVersion);
  Clear();
  ClearInitActions();
  ar.MapObject(this);
  // A placement takes at least its class reference (two bytes).
  const DWORD_PTR count = ar.ReadCountFor(2);
  for (DWORD_PTR i = 0; i < count; ++i) {
    std::shared_ptr<CPlaceObject> entry = ReadPlacement(ar);
    if (!entry->GetParent()) entry->SetParent(this);
    m_displayList.push_back(std::move(entry));
  }
  // The list is kept in depth order; damaged data must not break that.
  std::stable_sort(m_displayList.begin(), m_displayList.end(),
                   [](const Entry& a, const Entry& b) { return a->GetDepth() < b->GetDepth(); });
  SerializeActionRecords(ar, m_actions);
  ar >> m_nFrame;
}
