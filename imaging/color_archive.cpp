/*
 * Stores a colour in its newest layout and loads that one and the older ones, choosing by the
 * version byte that leads the data; hue, saturation and value are recomputed where the data has
 * none or where one of them is not finite.
 */
#include "imaging/color_archive.h"

#include <cmath>

#include "imaging/color.h"
#include "model/object_stream.h"
#include "platform/archive.h"

void CColorArchiveAccess::Serialize(CArchive& ar, CColor& color) {
  CLoadFailObjs guard(ar, nullptr);
  if (ar.IsStoring()) {
    ar << kVersion << color.m_red << color.m_green << color.m_blue << color.m_alpha << color.m_hue
       << color.m_saturation << color.m_value;
    return;
  }
  BYTE version = 0;
  ar >> version;
  CheckSchemaVersion(ar, version, kVersion);
  if (version >= 3) {
    ar >> color.m_red >> color.m_green >> color.m_blue >> color.m_alpha;
  } else {
    // Older colours stored each channel as a 32-bit integer.
    LONG red = 0, green = 0, blue = 0, alpha = 0;
    ar >> red >> green >> blue >> alpha;
    // The cast keeps the low eight bits: 255 stays 255, 256 becomes 0.
    color.m_red = BYTE(red);
    color.m_green = BYTE(green);
    color.m_blue = BYTE(blue);
    color.m_alpha = BYTE(alpha);
  }
  if (version >= 2) {
    ar >> color.m_hue >> color.m_saturation >> color.m_value;
    // A damaged file must not put NaN into colour arithmetic.
    if (!std::isfinite(color.m_hue) || !std::isfinite(color.m_saturation) || !std::isfinite(color.m_value))
      color.UpdateHSV();
  } else {
    // Data below version 2 ends after alpha, so this must follow the reading of the channels.
    color.UpdateHSV();
  }
}
