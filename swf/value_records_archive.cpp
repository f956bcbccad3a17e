// The movie-document archive form of the value records.
#include "imaging/color_archive.h"
#include "model/object_stream.h"
#include "platform/archive.h"
#include "swf/value_records.h"

namespace {
// The version written when storing; a new layout needs a higher number and its own branch in
// CRGBA::Serialize.
constexpr BYTE kRGBAVersion = 2;
}  // namespace

void CRGBA::Serialize(CArchive& ar) {
  CChild::Serialize(ar);
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kRGBAVersion;
    CColorArchiveAccess::Serialize(ar, m_color);
    return;
  }
  BYTE version = 0;
  ar >> version;
  CheckSchemaVersion(ar, version, kRGBAVersion);
  if (version >= 2) {
    CColorArchiveAccess::Serialize(ar, m_color);
    return;
  }
  // Before version 2 the colour was four plain bytes, alpha last: 255, 0, 0, 128 loads as
  // half-transparent red.
  BYTE red = 0, green = 0, blue = 0, alpha = 0;
  ar >> red >> green >> blue >> alpha;
  m_color = CColor(red, green, blue, alpha);
}
