// The movie-document archive form of the value records.
#include "base/content/object_stream.h"
#include "platform/archive.h"
#include "swf/format/value_records.h"

namespace {
constexpr BYTE kRGBAVersion = 2;
constexpr BYTE kCXformVersion = 1;
}  // namespace

void CRGBA::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kRGBAVersion;
    m_color.Serialize(ar);
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kRGBAVersion);
  if (version >= 2) {
    m_color.Serialize(ar);
    return;
  }
  BYTE red = 0, green = 0, blue = 0, alpha = 0;
  ar >> red >> green >> blue >> alpha;
  m_color = CColor(red, green, blue, alpha);
}

void CCXform::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kCXformVersion;
    for (LONG v : m_mult) ar << v;
    for (LONG v : m_add) ar << v;
    return;
  }
  ReadSchemaVersion(ar, kCXformVersion);
  for (LONG& v : m_mult) ar >> v;
  for (LONG& v : m_add) ar >> v;
}
