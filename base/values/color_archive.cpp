// The movie-document archive forms of CColor and CColorTransform.
#include <cmath>

#include "base/content/object_stream.h"
#include "base/values/color.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CColor, CObject, VERSIONABLE_SCHEMA | 3)
IMPLEMENT_SERIAL(CColorTransform, CObject, VERSIONABLE_SCHEMA | 1)

CColor::~CColor() { CLoadFailObjs::Forget(this); }

void CColor::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema << m_red << m_green << m_blue << m_alpha << m_hue << m_saturation << m_value;
    return;
  }
  BYTE version = ReadSchemaVersion(ar, kSchema);
  if (version >= 3) {
    ar >> m_red >> m_green >> m_blue >> m_alpha;
  } else {
    // Older colours stored each channel as a 32-bit integer.
    LONG red = 0, green = 0, blue = 0, alpha = 0;
    ar >> red >> green >> blue >> alpha;
    m_red = BYTE(red);
    m_green = BYTE(green);
    m_blue = BYTE(blue);
    m_alpha = BYTE(alpha);
  }
  if (version >= 2) {
    ar >> m_hue >> m_saturation >> m_value;
    // A damaged file must not put NaN into colour arithmetic.
    if (!std::isfinite(m_hue) || !std::isfinite(m_saturation) || !std::isfinite(m_value)) {
      m_value = 0;
      UpdateHSV();
    }
  } else {
    m_value = 0;
    UpdateHSV();
  }
}

CColorTransform::~CColorTransform() { CLoadFailObjs::Forget(this); }

void CColorTransform::Serialize(CArchive& ar) {
  CLoadFailObjs guard(ar, this);
  if (ar.IsStoring()) {
    ar << kSchema;
    for (const auto& channel : m_terms) ar << channel[0] << channel[1];
    return;
  }
  ReadSchemaVersion(ar, kSchema);
  for (auto& channel : m_terms) ar >> channel[0] >> channel[1];
}
