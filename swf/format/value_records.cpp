#include "swf/format/value_records.h"

#include <algorithm>

#include "swf/format/swf_archive.h"
#include "swf/format/swf_bits.h"
#include "swf/format/swf_codes.h"
#include "swf/format/swf_writer.h"

IMPLEMENT_SERIAL(CRGBA, CChild, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CCXform, CChild, VERSIONABLE_SCHEMA | 1)

namespace {
const CTag* OwningTag(const CChild* record) {
  return static_cast<const CTag*>(record->FindAncestorOfClass(RUNTIME_CLASS(CTag)));
}
}  // namespace

void CRGBA::CopyFrom(const CChild* other) {
  if (const CRGBA* c = DYNAMIC_DOWNCAST(CRGBA, other)) m_color = c->m_color;
}

bool CRGBA::IsEqual(const CChild* other) const {
  const CRGBA* c = DYNAMIC_DOWNCAST(CRGBA, other);
  return c && c->m_color.IsEqual(m_color);
}

bool CRGBA::ReadFromSwf(CSwfArchive& ar) {
  const CTag* tag = OwningTag(this);
  if (!tag) return false;
  const int code = tag->GetCode();
  if (code == SwfTag::kDefineShape3 || code == SwfTag::kDefineText2 || code == SwfTag::kDefineEditText ||
      code == SwfTag::kDefineShape4)
    return ar.ReadRGBA(m_color);
  return ar.ReadRGB(m_color);
}

void CRGBA::WriteToSwf(CSwf& writer) const {
  const CTag* tag = OwningTag(this);
  if (!tag) return;
  const int code = tag->GetCode();
  const bool alpha = code == SwfTag::kDefineShape3 || code == SwfTag::kDefineText2 || code == SwfTag::kDefineEditText ||
                     code == SwfTag::kDefineMorphShape || code == SwfTag::kDefineShape4 ||
                     code == SwfTag::kDefineMorphShape2;
  writer.WriteColor(m_color, alpha);
}

bool CCXform::IsIdentity() const {
  for (int c = 0; c < 4; ++c)
    if (m_mult[c] != 256 || m_add[c] != 0) return false;
  return true;
}

CColorTransform CCXform::ToColorTransform() const {
  return CColorTransform(m_mult[kAlpha], m_mult[kRed], m_mult[kGreen], m_mult[kBlue], m_add[kAlpha], m_add[kRed],
                         m_add[kGreen], m_add[kBlue]);
}

void CCXform::SetFromColorTransform(const CColorTransform& t) {
  static const int map[4] = {CColorTransform::kRed, CColorTransform::kGreen, CColorTransform::kBlue,
                             CColorTransform::kAlpha};
  for (int c = 0; c < 4; ++c) {
    m_mult[c] = t.GetMult(map[c]);
    m_add[c] = t.GetAdd(map[c]);
  }
}

bool CCXform::HasAlphaTerms() const {
  for (const char* name : {"CPlaceObject2", "CDefineButton2"}) {
    const CRuntimeClass* rc = CRuntimeClass::FromName(name);
    if (rc && FindAncestorOfClass(rc)) return true;
  }
  return false;
}

void CCXform::CopyFrom(const CChild* other) {
  const CCXform* c = DYNAMIC_DOWNCAST(CCXform, other);
  if (!c || c == this) return;
  std::copy(std::begin(c->m_mult), std::end(c->m_mult), m_mult);
  std::copy(std::begin(c->m_add), std::end(c->m_add), m_add);
}

bool CCXform::IsEqual(const CChild* other) const {
  const CCXform* c = DYNAMIC_DOWNCAST(CCXform, other);
  return c && std::equal(std::begin(m_mult), std::end(m_mult), c->m_mult) &&
         std::equal(std::begin(m_add), std::end(m_add), c->m_add);
}

bool CCXform::ReadFromSwf(CSwfArchive& ar) {
  CColorTransform t;
  if (!ar.ReadCxform(t, HasAlphaTerms())) return false;
  SetFromColorTransform(t);
  return true;
}

void CCXform::WriteToSwf(CSwf& writer) const {
  // The record starts on a byte of its own, also behind a MATRIX whose last
  // bits are still pending.
  writer.FlushBits();
  const bool alpha = HasAlphaTerms();
  const int channels = alpha ? 4 : 3;
  bool hasAdd = false, hasMult = false;
  for (int c = 0; c < 4; ++c) {
    hasAdd |= m_add[c] != 0;
    hasMult |= m_mult[c] != 256;
  }
  int n = 0;
  for (int c = 0; c < channels; ++c) {
    if (hasAdd) n = std::max(n, SBitsNeeded(m_add[c]));
    if (hasMult) n = std::max(n, SBitsNeeded(m_mult[c]));
  }
  n = std::min(n, 15);
  writer.WriteBits(hasAdd ? 1 : 0, 1, false);
  writer.WriteBits(hasMult ? 1 : 0, 1, false);
  writer.WriteBits(n, 4, false);
  if (hasMult)
    for (int c = 0; c < channels; ++c) writer.WriteBits(m_mult[c], n, true);
  if (hasAdd)
    for (int c = 0; c < channels; ++c) writer.WriteBits(m_add[c], n, true);
}
