/*
 * Supplies the copying, comparing and default behaviour of the SWF record classes. Clone creates
 * an empty object of the same run-time class with the virtual CreateSibling and fills it with the
 * virtual CopyFrom, where each level calls its base first. Parent, id and owner are not copied by
 * CopyFrom, so a clone gets the parent it is given and still needs an id and an owner.
 */
#include "swf/format/swf_tag.h"

#include "platform/field_list.h"
#include "swf/format/swf_archive.h"
#include "swf/format/swf_codes.h"

IMPLEMENT_SERIAL(CChild, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CTag, CChild, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CCharacter, CTag, VERSIONABLE_SCHEMA | 5)

CChild* CChild::FindAncestorOfClass(const CRuntimeClass* pClass) const {
  // The walk is bounded: a parent chain never legitimately loops, but a
  // damaged one must not hang the caller.
  int steps = 0;
  for (CChild* p = m_pParent; p && steps < 10000; p = p->m_pParent, ++steps)
    if (p->IsKindOf(pClass)) return p;
  return nullptr;
}

CChild* CChild::CreateSibling(CChild* parent) const {
  CObject* object = GetRuntimeClass()->CreateObject();
  CChild* child = DYNAMIC_DOWNCAST(CChild, object);
  // Null either because nothing was created or because the object is no CChild; in the second case
  // it still belongs to this function and is deleted.
  if (!child) {
    delete object;
    return nullptr;
  }
  if (parent) child->SetParent(parent);
  return child;
}

CChild* CChild::Clone(CChild* parent) const {
  CChild* copy = CreateSibling(parent);
  if (copy) copy->CopyFrom(this);
  return copy;
}

void CChild::CopyFrom(const CChild*) {}
bool CChild::IsEqual(const CChild*) const { return true; }

CChild* CTag::CreateSibling(CChild* parent) const {
  CChild* sibling = CChild::CreateSibling(parent);
  if (CTag* tag = DYNAMIC_DOWNCAST(CTag, sibling)) tag->m_nCode = m_nCode;
  return sibling;
}

void CTag::CopyFrom(const CChild* other) {
  CChild::CopyFrom(other);
  // The code is deliberately absent here, since CreateSibling sets it: copying between tags of
  // different codes leaves each its own.
  if (const CTag* tag = DYNAMIC_DOWNCAST(CTag, other)) m_nLength = tag->m_nLength;
}

bool CTag::IsEqual(const CChild* other) const {
  const CTag* tag = DYNAMIC_DOWNCAST(CTag, other);
  // Lengths are not compared, so tags of one code are equal at this level whatever their size.
  return tag && tag->m_nCode == m_nCode;
}

bool CTag::ReadFromSwf(CSwfArchive&) { return true; }
void CTag::WriteToSwf(CSwf&) const {}
void CTag::Notify(int) {}

bool IsBitmapTagCode(int code) {
  return code == SwfTag::kDefineBits || code == SwfTag::kDefineBitsLossless || code == SwfTag::kDefineBitsJPEG2 ||
         code == SwfTag::kDefineBitsJPEG3 || code == SwfTag::kDefineBitsLossless2;
}

bool CCharacter::ReplaceBitmapReference(WORD, WORD) { return false; }

bool CCharacter::ReadFromSwf(CSwfArchive& ar) { return ar.ReadU16(m_nId); }

// The writer's definition table does not exist yet; until it does, the
// character writes its own tag.
bool CCharacter::WriteAssetDefinition(CSwf* swf, int) {
  if (swf) WriteToSwf(*swf);
  return true;
}

// Leaves m_nPreloadMode alone, because loading sets the mode before it calls this.
void CCharacter::ResetAssetAttributes() {
  m_bAssetEnabled = false;
  m_strAssetName.Empty();
  m_nDefineInFrame = 1;
  m_strClassName.Empty();
  m_bImportEnabled = false;
  m_strImportName.Empty();
  m_strSwfFile.Empty();
}

// The return type is deduced from the body, so this definition must stay above CopyFrom and
// IsEqual. A field added to the list is both copied and compared.
const auto& CCharacter::CopiedFields() {
  static constexpr auto kFields =
      MakeFieldList(&CCharacter::m_bAssetEnabled, &CCharacter::m_strAssetName, &CCharacter::m_nDefineInFrame,
                    &CCharacter::m_strClassName, &CCharacter::m_bImportEnabled, &CCharacter::m_strImportName,
                    &CCharacter::m_strSwfFile, &CCharacter::m_nPreloadMode);
  return kFields;
}

void CCharacter::CopyFrom(const CChild* other) {
  CTag::CopyFrom(other);
  const CCharacter* c = DYNAMIC_DOWNCAST(CCharacter, other);
  if (!c || c == this) return;
  CopiedFields().Copy(*this, *c);
}

bool CCharacter::IsEqual(const CChild* other) const {
  const CCharacter* c = DYNAMIC_DOWNCAST(CCharacter, other);
  return c && CopiedFields().Equal(*this, *c) && CTag::IsEqual(other);
}
